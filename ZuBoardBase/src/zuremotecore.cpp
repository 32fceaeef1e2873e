/*
 * Carries item changes both ways between a page and the rest of the board. A local change goes
 * from itemChanged, remoteRemoveItem or clearItems to the adaptor if maySend allows it, and out as
 * a signal in either case. A received change enters through remoteMove or remoteDelete, which look
 * items up by uuid, note each in a skip list, change it and take the note off again. A callback
 * set off by that change finds the note and stops there. The skip lists hold plain pointers, so an
 * entry must not outlive the call that made it.
 */
#include "zuremotecore.h"

#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"
#include "zuremoteadaptor.h"

#include <zugraphicsitem.h>
#include <zugraphicsitemdelegate.h>
#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zuitem.h>

#include <QGraphicsView>

namespace {

constexpr int kActionMove = 0;
constexpr int kActionDelete = 4;
constexpr int kActionClearItems = 9;
// Removals and clears are sent as if from a 1920 x 1080 view: they carry no position.
constexpr int kFixedWidth = 1920;
constexpr int kFixedHeight = 1080;

QString newMessageId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// An item can be shifted by its position or by its transform, so the two are added: pos 10 with a
// transform shift of 30 gives 40. Moves are compared and sent in this sum.
QPointF placeOf(const QGraphicsItem *item)
{
    const QTransform t = item->transform();
    return QPointF(item->pos().x() + t.dx(), item->pos().y() + t.dy());
}

// Every item of the page with this uuid, in fast-access order.
QList<QGraphicsItem *> itemsWithUuid(ZuCoreGraphicsScene *scene, const QUuid &uuid)
{
    // Collected into a list of its own, so callers can remove items from the page while they walk
    // the result.
    QList<QGraphicsItem *> found;
    auto *page = qobject_cast<ZuGraphicsScene *>(scene);
    // A null scene or one of another type gives an empty list, which turns remoteMove and
    // remoteDelete into no-ops.
    if (!page)
        return found;
    for (QGraphicsItem *item : page->getFastAccessItems()) {
        const ZuItem *zuItem = dynamic_cast<ZuItem *>(item);
        if (zuItem && zuItem->uuid() == uuid)
            found.append(item);
    }
    return found;
}

} // namespace

ZuRemoteCore::ZuRemoteCore(QObject *parent)
    : QObject(parent)
{
}

ZuRemoteCore::~ZuRemoteCore() = default;

void ZuRemoteCore::setAdaptor(ZuRemoteAdaptor *adaptor) { m_adaptor = adaptor; }
void ZuRemoteCore::setBoardUuid(const QString &uuid) { m_boardUuid = uuid; }
void ZuRemoteCore::setPage(int page) { m_page = page; }
void ZuRemoteCore::setSendGate(std::function<bool()> gate) { m_sendGate = std::move(gate); }

// The gate is tested before it is called because calling an empty std::function throws.
bool ZuRemoteCore::maySend() const { return m_adaptor && m_sendGate && m_sendGate(); }

void ZuRemoteCore::itemChanged(QGraphicsItem *item, QGraphicsItem::GraphicsItemChange change, const QVariant &)
{
    // Qt sends these two notifications after the change is made, so placeOf already reads the new
    // place.
    if (change != QGraphicsItem::ItemPositionHasChanged && change != QGraphicsItem::ItemTransformHasChanged)
        return;
    if (m_remoteMovedItems.contains(item)) {
        m_remoteMovedItems.removeAll(item); // the change came from remoteMove
        return;
    }
    const ZuItem *zuItem = dynamic_cast<ZuItem *>(item);
    if (!zuItem)
        return;
    const QPointF place = placeOf(item);
    const QString uuid = zuItem->uuid().toString(QUuid::WithoutBraces);
    const QJsonObject json { { QStringLiteral("x"), place.x() }, { QStringLiteral("y"), place.y() },
        { QStringLiteral("uuid"), uuid } };
    // One id serves both the sent action and the local snapshot, so the two can be matched.
    const QString messageid = newMessageId();
    QGraphicsScene *page = scene();
    // A move is sent with the size of the page's first view, so a page shown in no view sends
    // nothing. The snapshot below is still emitted.
    if (maySend() && page && !page->views().isEmpty()) {
        if (QGraphicsView *view = page->views().first())
            m_adaptor->appendAction(
                zuItem->uuid(), kActionMove, json, m_boardUuid, m_page, view->width(), view->height(), messageid);
    }
    itemMoveSnapshot(item, messageid);
}

void ZuRemoteCore::itemMoveSnapshot(QGraphicsItem *item, const QString &messageid)
{
    // The item's own data is written first and the place after it, since inserting an existing key
    // replaces its value. Items of other kinds emit no record.
    QJsonObject record;
    if (item->type() == ZuGraphicsStrokesGroup::kType)
        static_cast<ZuGraphicsStrokesGroup *>(item)->setSnaphotData(record);
    else if (auto *picture = dynamic_cast<ZuGraphicsPixmapItem *>(item))
        picture->setSnaphotData(record);
    else if (auto *drawing = dynamic_cast<ZuGraphicsSvgItem *>(item))
        drawing->setSnaphotData(record);
    else
        return;
    const QPointF place = placeOf(item);
    record.insert(QStringLiteral("messageid"), messageid);
    record.insert(QStringLiteral("dx"), place.x());
    record.insert(QStringLiteral("dy"), place.y());
    emit sig_itemMove(record);
}

void ZuRemoteCore::remoteRemoveItem(QGraphicsItem *item)
{
    // An item noted by remoteDelete is neither sent nor signalled from here; remoteDelete emits
    // sig_removeItem itself.
    if (m_remoteRemovedItems.contains(item)) {
        m_remoteRemovedItems.removeAll(item);
        return;
    }
    const ZuItem *zuItem = dynamic_cast<ZuItem *>(item);
    if (!zuItem)
        return;
    const QString uuid = zuItem->uuid().toString(QUuid::WithoutBraces);
    if (maySend())
        m_adaptor->appendAction(zuItem->uuid(), kActionDelete, { { QStringLiteral("uuid"), uuid } }, m_boardUuid,
            m_page, kFixedWidth, kFixedHeight, newMessageId());
    emit sig_removeItem(uuid);
}

void ZuRemoteCore::clearItems()
{
    if (maySend())
        m_adaptor->appendAction(
            QUuid(), kActionClearItems, QJsonObject(), m_boardUuid, m_page, kFixedWidth, kFixedHeight, QString());
    emit sig_clearPage(m_page);
}

void ZuRemoteCore::remoteMove(const QUuid &uuid, int x, int y, const QString &messageid)
{
    for (QGraphicsItem *item : itemsWithUuid(scene(), uuid)) {
        if (ZuGraphicsItem *graphicsItem = dynamic_cast<ZuGraphicsItem *>(item)) {
            const QPointF place = placeOf(item);
            // The difference is added to pos instead of setting x directly, because part of the
            // place may lie in the transform: pos 10 with a shift of 30 and x = 100 gives dx = 60
            // and pos 70. The cast cuts fractions, so a gap under one unit counts as no move.
            const int dx = int(x - place.x());
            const int dy = int(y - place.y());
            // Qt reports no change for an unchanged position: a skip entry would then wait for the
            // item's next real move and swallow it.
            if (dx != 0 || dy != 0) {
                ZuGraphicsItemDelegate *delegate = graphicsItem->delegate();
                // Must come before setPos: Qt notifies the item from inside that call, and a later
                // entry could not stop itemChanged from sending the move back.
                m_remoteMovedItems.append(item);
                if (delegate)
                    delegate->startUndoStep();
                item->setPos(item->pos() + QPointF(dx, dy));
                if (delegate)
                    delegate->commitUndoStep(0, 1);
                m_remoteMovedItems.removeOne(item); // left over when the item reports no move
            }
        }
        // Also runs for items that did not have to move, and keeps the received id instead of
        // making a new one.
        itemMoveSnapshot(item, messageid);
    }
}

void ZuRemoteCore::remoteDelete(const QUuid &uuid)
{
    for (QGraphicsItem *item : itemsWithUuid(scene(), uuid)) {
        // This cast succeeds for each item here, as itemsWithUuid keeps only those that are a
        // ZuItem.
        const ZuItem *zuItem = dynamic_cast<ZuItem *>(item);
        if (ZuGraphicsItem *graphicsItem = dynamic_cast<ZuGraphicsItem *>(item)) {
            m_remoteRemovedItems.append(item);
            if (graphicsItem->delegate())
                graphicsItem->delegate()->remove(true, true);
            // A removal marked as remote is not reported back; the entry must not wait for a later one.
            m_remoteRemovedItems.removeOne(item);
        }
        emit sig_removeItem(zuItem->uuid().toString(QUuid::WithoutBraces));
    }
}
