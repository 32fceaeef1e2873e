#pragma once
#include "zucloudbase_global.h"

#include <QAbstractListModel>
#include <QVariantList>

// The phone numbers shared to before, as the share dialog's drop-down shows them: all entries and
// the entries the current filter shows. GUI thread.
class ZUCLOUDBASE_EXPORT CCoursePushModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { PushIdRole = Qt::UserRole + 1, PusherNameRole, PusherTelRole };

    explicit CCoursePushModel(QObject *parent = nullptr);
    ~CCoursePushModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replace-all from the history reply: maps of "id", "name", "mobile"; shows them all.
    void setHistory(const QVariantList &list);
    // Shows the entries whose number contains filter (case-sensitive); an empty filter shows all.
    void filter(const QString &filter);

private:
    struct Entry
    {
        QString id;
        QString mobile;
        QString name;
    };
    QList<Entry> m_all;
    QList<Entry> m_shown;
};
