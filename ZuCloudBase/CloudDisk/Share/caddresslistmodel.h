#pragma once
#include "zucloudbase_global.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>

// The share dialog's contacts, sorted by name in Chinese collation order (pinyin for Chinese
// characters). The contacts page builds its own list from the three parallel lists (names, phone
// numbers, remarks) when dataReady arrives. GUI thread.
class ZUCLOUDBASE_EXPORT CAddressListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int checkedCount READ checkedCount WRITE setCheckedCount NOTIFY checkedCountChanged)
public:
    enum Roles { PersonIdRole = Qt::UserRole + 1, PersonNameRole, PersonTelRole, CheckedRole };

    explicit CAddressListModel(QObject *parent = nullptr);
    ~CAddressListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Counts the checked entries; the written value is only stored and announced.
    int checkedCount() const;
    void setCheckedCount(int count);

    Q_INVOKABLE QStringList getAddressName() const { return m_names; }
    Q_INVOKABLE QStringList getAddressTel() const { return m_tels; }
    Q_INVOKABLE QStringList getAddressRemark() const { return m_remarks; }

    // Replace-all from the contacts reply: maps of "id", "name", "username", "noteName".
    void setAddressList(const QVariantList &list);

signals:
    void checkedCountChanged(int count);
    void dataReady();

private:
    struct Entry
    {
        QString id;
        QString username;
        QString name;
        QString noteName;
        bool checked = false;
    };
    QList<Entry> m_entries;
    QStringList m_names;
    QStringList m_tels;
    QStringList m_remarks;
    int m_checkedCount = 0;
};
