#pragma once

// The remote tool of one board page: turns local item moves, removals and page clears into board
// actions, and applies received moves and deletions without echoing them. Registers no stylus, so it
// never gets pointer input. GUI thread only.

#include "zuboardbase_global.h"

#include <zuobjectcore.h>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>

class ZuRemoteAdaptor;

class ZUBOARDBASE_EXPORT ZuRemoteCore : public QObject, public ZuObjectCore
{
    Q_OBJECT
public:
    explicit ZuRemoteCore(QObject *parent = nullptr);
    ~ZuRemoteCore() override;

    void setAdaptor(ZuRemoteAdaptor *adaptor); // not owned
    void setBoardUuid(const QString &uuid);
    QString boardUuid() const { return m_boardUuid; }
    void setPage(int page);
    int page() const { return m_page; }
    // Asked before every send: the owning board is shared and may draw. Unset: never sends.
    void setSendGate(std::function<bool()> gate);

    void itemChanged(QGraphicsItem *item, QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;
    void remoteRemoveItem(QGraphicsItem *item) override;
    void clearItems() override;

    // Received actions; x and y already in this view's scene units.
    void remoteMove(const QUuid &uuid, int x, int y, const QString &messageid);
    void remoteDelete(const QUuid &uuid);

signals:
    void sig_itemMove(QJsonObject &data);
    void sig_removeItem(QString uuid);
    void sig_clearPage(int page);

private:
    void itemMoveSnapshot(QGraphicsItem *item, const QString &messageid);
    bool maySend() const;

    ZuRemoteAdaptor *m_adaptor = nullptr;
    QList<QGraphicsItem *> m_remoteMovedItems;
    QList<QGraphicsItem *> m_remoteRemovedItems;
    QString m_boardUuid;
    int m_page = 1;
    std::function<bool()> m_sendGate;
};
