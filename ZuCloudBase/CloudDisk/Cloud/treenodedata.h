#pragma once
#include "zucloudbase_global.h"

#include <QObject>
#include <QString>

// What the move dialog's tree delegate shows of one folder node. Each setter emits its signal even
// when the value did not change, so a delegate that edited the text in place is always reset.
class ZUCLOUDBASE_EXPORT TreeNodeData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editChanged)
public:
    explicit TreeNodeData(QObject *parent = nullptr);
    ~TreeNodeData() override;

    QString name() const { return m_name; }
    QString id() const { return m_id; }
    bool editing() const { return m_editing; }
    void setName(const QString &name);
    void setId(const QString &id);
    void setEditing(bool editing);

signals:
    void nameChanged();
    void idChanged();
    void editChanged();

private:
    QString m_name;
    QString m_id = QStringLiteral("0");
    bool m_editing = false;
};
