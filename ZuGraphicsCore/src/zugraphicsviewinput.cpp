// Pointer, tablet, wheel, key and drag-and-drop input of ZuGraphicsView (touch: zugraphicsviewtouch.cpp).
#include "private/zugraphicsview_p.h"
#include "private/zuitemroles_p.h"
#include "zugraphicsbaseitemundocommand.h"
#include "zugraphicsitem.h"
#include "zugraphicsitemdelegate.h"
#include "zugraphicsscene.h"
#include "zugraphicsview.h"
#include "zurubberband.h"
#include "zuviewwanderundocommand.h"

#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTabletEvent>

namespace {
const QString kDndItemData = QStringLiteral("application/x-dnditemdata");
// Marks a drag that stays inside the program. The format carries no data; dropEvent() fetches the
// items from the source view through getDragItems().
const QString kDragMemoryItem = QStringLiteral("zu/dragMemoryItem");
// Item data key set on the copy that dragCopy() makes. Until the release clears it, the view moves
// the copy itself, no second copy is made from it, and its undo step is still to be pushed.
constexpr int kRoleFreshCopy = 16;
constexpr int kRoleNoDragCopy = 17;

bool isBoardContent(const QGraphicsItem *item)
{
    return item && item->type() > 65536 && item->type() <= 70000;
}

// Compares with a relative tolerance of 1e-12. For 1000 and 1000.0000000001 the difference times
// 1e12 is about 100, below 1000, so they match. Next to zero a relative tolerance is useless, so
// zero matches zero alone.
bool sameCoordinate(double a, double b)
{
    if (a == 0 || b == 0)
        return a == b;
    return qAbs(a - b) * 1e12 <= qMin(qAbs(a), qAbs(b));
}

bool sameRect(const QRectF &a, const QRectF &b)
{
    return sameCoordinate(a.x(), b.x()) && sameCoordinate(a.y(), b.y()) && sameCoordinate(a.width(), b.width())
           && sameCoordinate(a.height(), b.height());
}

ZuGraphicsItemDelegate *delegateOf(QGraphicsItem *item)
{
    ZuGraphicsItem *zuItem = dynamic_cast<ZuGraphicsItem *>(item);
    return zuItem ? zuItem->delegate() : nullptr;
}

// A child of an item frame stands for the frame, a child of a strokes group for the group.
QGraphicsItem *normalisedForPress(QGraphicsItem *item)
{
    while (item && item->parentItem()
           && (item->parentItem()->type() == 70002 || item->parentItem()->type() == 65550))
        item = item->parentItem();
    return item;
}

// Decides whether Qt gets the press at once. True for an empty spot, so Qt sees presses on the
// background; false makes itemPress() hold the press back until the release shows whether it was a
// click or a drag. For some content types the answer depends on the selection, and unlisted
// content is held back.
bool pressReachesItem(QGraphicsItem *item)
{
    if (!item || item->data(ZuRole::CanMouse).toBool() || item->type() == 70002)
        return true;
    const int type = item->type();
    const bool parentSelected = item->parentItem() && item->parentItem()->isSelected();
    switch (type) {
    case 65538: case 65539: return item->isSelected();
    case 65540: case 65550: return true;
    case 65541: case 65542: case 65543: case 65618: case 65554: case 12: return false;
    case 65545: case 65556: return item->isSelected() || parentSelected;
    case 65547: case 65548: case 65549: case 65551: case 65571: return true;
    default: break;
    }
    if ((type >= 65600 && type <= 65603) || (type >= 65606 && type <= 65617))
        return true;
    return !isBoardContent(item);
}

// True when the view shifts the item itself by the pointer's way; false leaves the move to Qt. An
// unselected child of a selected group is left to Qt, so that it is not pulled out of the group.
bool viewMovesItem(QGraphicsItem *item, bool pressed)
{
    if (!item || !pressed || ZuGraphicsItem::isLocked(item))
        return false;
    QGraphicsItem *parent = item->parentItem();
    if (!item->isSelected() && parent && parent->type() == ZuItemType::Group && parent->isSelected())
        return false;
    if (item->data(kRoleFreshCopy).toBool())
        return true;
    if ((item->isSelected() && ZuGraphicsItem::isCanSelectedMove(item))
        || (!item->isSelected() && ZuGraphicsItem::isCanNoSelectedMove(item)))
        return true;
    switch (item->type()) {
    case 65538: case 65539: case 65545: case 65556: return !item->isSelected();
    case 65546: case 65554: return true;
    default: return false;
    }
}
} // namespace

// ---- bookkeeping helpers

QGraphicsItem *ZuGraphicsViewPrivate::movingItem() const
{
    // A QObject item that has been destroyed is forgotten.
    if (movingIsObject && !movingObject)
        return nullptr;
    return moving;
}

void ZuGraphicsViewPrivate::forgetMovingItem()
{
    moving = nullptr;
    movingObject = nullptr;
    movingIsObject = false;
}

QPointF ZuGraphicsViewPrivate::clampedScenePos(const QPointF &widgetPos) const
{
    const QPoint clamped = ZuGeometryUtils::pointConstrainedInRect(widgetPos.toPoint(), q->rect());
    return q->mapToScene(clamped);
}

// Matches by position alone. A mouse event at a listed touch point is taken for the touch's
// double: presses and moves are dropped whatever the stylus, releases just with stylus 0.
bool ZuGraphicsViewPrivate::isTouchSynthesized(const QPointF &widgetPos) const
{
    for (const QPointF &point : touchSynthesized) {
        if (sameCoordinate(point.x(), widgetPos.x()) && sameCoordinate(point.y(), widgetPos.y()))
            return true;
    }
    return false;
}

bool ZuGraphicsViewPrivate::isOffScreen(const QPointF &widgetPos) const
{
    // Tests the screens one by one, not their joint rectangle, so a point in the gap beside a
    // smaller screen counts as off screen.
    const QPoint global = q->viewport()->mapToGlobal(widgetPos.toPoint());
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->geometry().contains(global))
            return false;
    }
    return true;
}

bool ZuGraphicsViewPrivate::nearSpecialItem(const QPointF &scenePos) const
{
    ZuGraphicsScene *page = q->zuScene();
    if (!page)
        return false;
    QPainterPath area;
    // The radius is 17 scene units, not pixels: at zoom 2 the catch area reaches 34 pixels on
    // screen.
    area.addEllipse(QPointF(scenePos.toPoint()), 17, 17);
    const QList<QGraphicsItem *> hits = page->items(area, Qt::IntersectsItemShape);
    for (QGraphicsItem *item : hits) {
        const int type = item->type();
        if (type == 65547 || type == 65548 || type == 65549 || type == 65551 || type == 65599)
            return true;
        if (type == 13 && item->parentItem() && item->parentItem()->type() == 65549)
            return true;
    }
    return false;
}

QGraphicsItem *ZuGraphicsViewPrivate::getTopZuItem(QGraphicsItem *item) const
{
    while (item && item->parentItem())
        item = item->parentItem();
    if (item)
        qDebug() << "getTopZuItem" << item->type();
    return item;
}

// ---- mouse

void ZuGraphicsViewPrivate::mousePress(QMouseEvent *event)
{
    // Chooses the route of the whole pointer sequence. A press near a special item wins over the
    // stylus, and pressNearSpecialItem keeps later moves and the release on that route. Otherwise
    // select goes to itemPress(), hand starts a pan, and the tools draw unless a button or frame
    // lies under the pointer with stylus 12, 15 or 17.
    const QPointF pos = event->localPos();
    if (isOffScreen(pos) || isTouchSynthesized(pos)) {
        event->accept();
        return;
    }
    pressPos = event->pos();
    if (event->source() == Qt::MouseEventNotSynthesized)
        touchesDown = 0; // Qt sends no touch end to a viewport that left the touch begin to others
    ZuGraphicsScene *page = q->zuScene();
    const QPointF scenePos = q->mapToScene(event->pos());
    q->setMovingItem(page ? page->itemAt(scenePos, q->transform()) : nullptr);
    if (page && event->button() == Qt::LeftButton && q->isInteractive()) {
        mousePressed = true;
        const QPointF p = clampedScenePos(pos);
        QGraphicsItem *item = movingItem();
        const bool letThrough = item && (item->type() == 65540 || item->type() == 70002);
        // Both the page and Qt get this press; mouseMove() and mouseRelease() feed both as well,
        // so neither is left with half a sequence.
        if (nearSpecialItem(scenePos)) {
            pressNearSpecialItem = true;
            page->inputDevicePress(p, 1.0);
            q->QGraphicsView::mousePressEvent(event);
        } else if (stylus == 3) {
            itemPress(event, scenePos);
        } else if (stylus == 5) {
            panPos = pos;
            // The saved state holds the scene rectangle from before the pan; the release compares
            // with it to decide on an undo step.
            q->saveViewState();
        } else if ((stylus == 12 || stylus == 15 || stylus == 17) && letThrough) {
            q->QGraphicsView::mousePressEvent(event);
        } else {
            page->inputDevicePress(p, 1.0);
        }
    }
    event->accept();
}

void ZuGraphicsViewPrivate::itemPress(QMouseEvent *event, const QPointF &scenePos)
{
    ZuGraphicsScene *page = q->zuScene();
    QGraphicsItem *item = normalisedForPress(movingItem());
    q->setMovingItem(item);
    // Start of the first step: handleItemMouseMove() moves by the way from here and then takes
    // this point along.
    lastScenePos = scenePos;
    if (multiselection)
        return;
    if (isBoardContent(item) && item->type() != 65540
        && !(item->parentItem() && item->parentItem()->type() == ZuItemType::Group))
        page->deselectAllItemsExcept(item);
    if (pressReachesItem(item)) {
        q->QGraphicsView::mousePressEvent(event);
        // Qt's handlers may have changed what lies under the pointer, so the item is looked up
        // again instead of using the old pointer.
        item = normalisedForPress(page->itemAt(scenePos, q->transform()));
        q->setMovingItem(item);
        if (auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(item)) {
            if (!qobject_cast<QGraphicsProxyWidget *>(proxy->parent())) {
                // Qt gives popups of an embedded widget their own child proxies. One placed above
                // or left of its widget is put directly below it, at (0, height).
                const QList<QGraphicsItem *> children = proxy->childItems();
                for (QGraphicsItem *child : children) {
                    if (child->pos().x() < 0 || child->pos().y() < 0)
                        child->setPos(0, proxy->boundingRect().height());
                }
            }
        }
        // Opens the undo step that the release closes with commitUndoStep(), provided the item may
        // be moved in its present selection state.
        if (item && ((item->isSelected() && ZuGraphicsItem::isCanSelectedMove(item))
                     || (!item->isSelected() && ZuGraphicsItem::isCanNoSelectedMove(item)))) {
            if (ZuGraphicsItemDelegate *delegate = delegateOf(item))
                delegate->startUndoStep();
            item->clearFocus();
        }
        return;
    }
    // From here on the item is not null, since pressReachesItem() accepts null and that case
    // returned above.
    if (ZuGraphicsItemDelegate *delegate = delegateOf(item))
        delegate->startUndoStep();
    item->clearFocus();
    deferredPress.reset();
    const int type = item->type();
    const bool keepsPress = ((type == 65538 || type == 65539 || type == 65545 || type == 65556)
                             && (item->isSelected() || item->parentItem()))
                            || (type >= 65540 && type <= 65543) || type == 65618;
    // The event ends with this handler, so a copy is kept. If the item does not move,
    // mouseRelease() hands the copy to Qt and the item gets its click; a drag ends without the
    // copy being sent.
    if (keepsPress)
        deferredPress.reset(new QMouseEvent(*event));
}

void ZuGraphicsViewPrivate::mouseMove(QMouseEvent *event)
{
    if (frameScaling)
        return;
    const QPointF pos = event->localPos();
    ZuGraphicsScene *page = q->zuScene();
    if (!page || isOffScreen(pos) || isTouchSynthesized(pos)) {
        event->accept();
        return;
    }
    const QPointF p = clampedScenePos(pos);
    if (pressNearSpecialItem) {
        page->inputDeviceMove(p, 1.0);
        q->QGraphicsView::mouseMoveEvent(event);
    } else if (stylus == 3) {
        // dragCopy() comes first: once it has made the copy, the next moves find the fresh copy as
        // the moving item and drag that one.
        if (dragCopy(event) || rubberBandMove(event))
            return;
        handleItemMouseMove(event, q->mapToScene(event->pos()));
    } else if (stylus == 5) {
        if (!mousePressed && !penPressed) {
            event->accept();
            return;
        }
        if (touchesDown != 2) {
            // Pixels become scene units by dividing by the zoom: 40 pixels at zoom 2 are 20 units.
            // The rectangle moves against the pointer, so the content follows it.
            const QPointF delta = (pos - panPos) / q->viewportTransform().m11();
            q->setSceneRect(q->sceneRect().translated(-delta.x(), -delta.y()));
            panPos = pos;
        }
    } else if ((stylus == 12 || stylus == 15 || stylus == 17) && movingItem() && movingItem()->type() == 70002) {
        q->QGraphicsView::mouseMoveEvent(event);
        return;
    } else {
        page->inputDeviceMove(p, 1.0);
    }
    event->accept();
}

bool ZuGraphicsViewPrivate::dragCopy(QMouseEvent *event)
{
    // The checks look at the content item under the pointer, found by climbing out of its inner
    // parts, but it is the topmost parent that is copied. It needs Ctrl or the CopyChecked mark,
    // and a copy still being dragged is not copied again.
    QGraphicsItem *item = movingItem();
    if (!item || item->type() == 70003 || item->data(kRoleNoDragCopy).toBool())
        return false;
    QGraphicsItem *content = item;
    while (content && !isBoardContent(content))
        content = content->parentItem();
    if (!content || content->data(kRoleFreshCopy).toBool() || !mousePressed)
        return false;
    if (!content->data(ZuRole::CopyChecked).toBool() && !(event->modifiers() & Qt::ControlModifier))
        return false;
    QGraphicsItem *top = getTopZuItem(content);
    ZuGraphicsItemDelegate *delegate = delegateOf(top);
    ZuItem *zuItem = dynamic_cast<ZuItem *>(top);
    if (delegate && zuItem && delegate->testZuFlags(ZuCopyable)) {
        if (QGraphicsItem *copy = dynamic_cast<QGraphicsItem *>(zuItem->deepCopy())) {
            copy->setZValue(0);
            // Qt's addItem() is called directly, which passes by the page's own override and the z
            // value it would give. The release pushes the undo command for the copy.
            q->zuScene()->QGraphicsScene::addItem(copy);
            copy->setPos(top->pos());
            copy->setData(kRoleFreshCopy, true);
            q->setMovingItem(copy);
        }
    }
    // The move is used up even when the item cannot be copied, so a Ctrl drag does not shift the
    // original.
    event->accept();
    return true;
}

bool ZuGraphicsViewPrivate::rubberBandMove(QMouseEvent *event)
{
    if (!mousePressed || movingItem())
        return false;
    if (event->buttons() == Qt::NoButton) { // the release went elsewhere
        pressPos = event->pos();
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                            Qt::LeftButton, Qt::NoButton, event->modifiers());
        q->postMouseReleaseEvent(&release);
        return true;
    }
    const QRect rect = QRect(pressPos, event->pos()).normalized();
    if (!rubberBand) {
        rubberBand = new ZuRubberBand(QRubberBand::Rectangle, q->viewport());
        rubberBand->setView(q);
    }
    rubberBand->setGeometry(rect);
    rubberBand->show();
    const QList<QGraphicsItem *> collected = q->items(rect, Qt::IntersectsItemShape);
    // Iterates over a copy because the loop removes from the set. Items the band did not select
    // itself are not in the set and keep their selection.
    const QSet<QGraphicsItem *> previous = rubberBandItems;
    for (QGraphicsItem *item : previous) {
        if (!collected.contains(item)) {
            item->setSelected(false);
            rubberBandItems.remove(item);
        }
    }
    for (QGraphicsItem *item : collected) {
        if (ZuGraphicsItem::isCanSelect(item)
            && (collected.size() == 1 || ZuGraphicsItem::isMultipleSelected(item))
            && !rubberBandItems.contains(item)) {
            item->setSelected(true);
            rubberBandItems.insert(item);
        }
    }
    // False lets the caller go on to handleItemMouseMove(), so Qt gets the move as well.
    return false;
}

void ZuGraphicsViewPrivate::handleItemMouseMove(QMouseEvent *event, const QPointF &scenePos)
{
    QGraphicsItem *item = movingItem();
    // Settles which level of a group is dragged. An unselected child of an unselected group stands
    // for the group; a selected child there yields null, so the view moves nothing itself; under a
    // selected group the child stays as it is.
    while (item && item->parentItem() && item->parentItem()->type() == ZuItemType::Group && item->type() != 65550) {
        QGraphicsItem *group = item->parentItem();
        if (group->isSelected())
            break;
        item = item->isSelected() ? nullptr : group;
    }
    while (item && item->parentItem() && item->parentItem()->type() == 65550)
        item = item->parentItem();
    q->setMovingItem(item);

    if (viewMovesItem(item, mousePressed || penPressed)) {
        item->setPos(item->pos() + (scenePos - lastScenePos));
        moved = true;
        lastScenePos = scenePos;
        event->accept();
    } else {
        // Qt does the moving here, so whether anything moved is found by comparing positions.
        // Items of type 65556 are put back, yet moved stays true, so the release does not take the
        // drag for a click.
        const QPointF before = item ? item->pos() : QPointF();
        q->QGraphicsView::mouseMoveEvent(event);
        item = movingItem();
        moved = item && (item->pos() - before).manhattanLength() > 0;
        if (moved && item->type() == 65556)
            item->setPos(before);
    }
    if (dragEnabled && mousePressed)
        dragOut();
}

void ZuGraphicsViewPrivate::dragOut()
{
    // Turns a move into a drag-and-drop once the selection sticks out of the view. The items stay
    // on this page, hidden, until a view's dropEvent() takes them through getDragItems(); an
    // ignored drop puts them back.
    ZuGraphicsScene *page = q->zuScene();
    const QList<QGraphicsItem *> selected = page ? page->selectedItems() : QList<QGraphicsItem *>();
    if (selected.isEmpty())
        return;
    QRectF bounds;
    for (QGraphicsItem *item : selected)
        bounds = bounds.united(item->sceneBoundingRect());
    const QPoint topLeft = q->viewport()->mapToGlobal(q->mapFromScene(QPointF(int(bounds.left()), int(bounds.top()))));
    const QRect moved(topLeft, bounds.size().toSize());
    const QRect viewRect(q->mapToGlobal(QPoint(0, 0)), q->size());
    // Both rectangles are in global pixels. A selection wholly inside stays an ordinary move, and
    // so does one whose top left corner lies less than 10 pixels from the view's in both
    // directions.
    if (viewRect.contains(moved))
        return;
    const QPoint offset = moved.topLeft() - viewRect.topLeft();
    if ((qAbs(offset.x()) < 10 && qAbs(offset.y()) < 10) || !page->getView())
        return;

    dragItems = selected;
    QHash<QGraphicsItem *, QPointF> startPositions;
    for (QGraphicsItem *item : selected)
        startPositions.insert(item, item->pos());
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QPixmap picture(q->size() * ratio);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is copied. Its transforms put the scene
        // point at the view's middle in the middle of the picture, at the view's zoom times the
        // device pixel ratio.
        QPainter painter(&picture);
        const QPointF centre = q->mapToScene(q->viewport()->rect().center());
        painter.translate(picture.width() / 2.0, picture.height() / 2.0);
        painter.scale(ratio * q->currentZoom(), ratio * q->currentZoom());
        painter.translate(-centre);
        QList<QGraphicsItem *> groups;
        for (QGraphicsItem *item : selected) {
            if (item->type() == 65550) {
                item->moveBy(15, 15);
                groups << item;
            }
        }
        page->drawItemsToPainter(&painter, groups);
    }
    for (QGraphicsItem *item : selected)
        item->hide();
    page->updateSelectionFrame();

    const QRect cut = q->mapFromScene(bounds).boundingRect();
    QPixmap image = picture.copy(QRect(cut.topLeft() * ratio, cut.size() * ratio));
    image = image.scaled(image.size() / ratio);
    auto *mime = new QMimeData;
    mime->setData(kDragMemoryItem, QByteArray());
    auto *drag = new QDrag(q);
    drag->setMimeData(mime);
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    // exec() returns when the drag is over. By then another page may hold some of the items, so
    // those that have left this page are not touched below.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (action == Qt::IgnoreAction) {
        // Put them back where they were: a jump to (0, 0) would also be sent to the room.
        for (auto it = startPositions.cbegin(); it != startPositions.cend(); ++it) {
            if (it.key()->scene() == page) {
                it.key()->setPos(it.value());
                it.key()->show();
            }
        }
    }
    // The drag swallowed the mouse release, so the state it would have reset is reset by hand.
    mousePressed = false;
    forgetMovingItem();
}

void ZuGraphicsViewPrivate::mouseRelease(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    if (isTouchSynthesized(pos) && stylus == 0) {
        event->accept();
        return;
    }
    ZuGraphicsScene *page = q->zuScene();
    if (pressNearSpecialItem) {
        if (page)
            page->inputDeviceRelease();
        q->QGraphicsView::mouseReleaseEvent(event);
        event->accept();
        rubberBandItems.clear();
        mousePressed = penPressed = pressNearSpecialItem = false;
        forgetMovingItem();
        return;
    }
    const QPointF scenePos = q->mapToScene(event->pos());
    QGraphicsItem *item = movingItem();
    if (stylus == 3 && page) {
        // The copy and its whole drag become one undo step, pushed here at its final place.
        if (item && item->data(kRoleFreshCopy).toBool()) {
            q->QGraphicsView::mouseReleaseEvent(event);
            item->setData(kRoleFreshCopy, false);
            q->pushUndoCommand(new ZuGraphicsBaseItemUndoCommand(page, nullptr, item));
            forgetMovingItem();
            return;
        }
        // Must come before the item can be forgotten below, or the step opened at the press would
        // stay open.
        if (ZuGraphicsItemDelegate *delegate = delegateOf(item))
            delegate->commitUndoStep(0, 1);
        // Releasing over a different item is no click; without a moving item the selection code
        // below changes nothing.
        if (normalisedForPress(page->itemAt(scenePos, q->transform())) != item)
            forgetMovingItem();
        item = movingItem();
        if (moved) {
            moved = false;
            forgetMovingItem();
        } else if (item && deferredPress) {
            // A click on a held-back item: Qt gets the stored press now and the release further
            // down, in that order.
            q->QGraphicsView::mousePressEvent(deferredPress.get());
            deferredPress.reset();
            forgetMovingItem();
        } else if (item && isBoardContent(item) && item->type() != 65540 && item->type() != 65553
                   && (multiselection || !(item->type() == 65556 && item->parentItem()
                                           && item->parentItem()->type() == ZuItemType::Group))) {
            QGraphicsItem *parent = item->parentItem();
            if (multiselection && item->isSelected())
                item->setSelected(false);
            else if (multiselection && parent && parent->isSelected())
                parent->setSelected(false);
            else
                item->setSelected(true);
        }
        q->QGraphicsView::mouseReleaseEvent(event);
    } else if (stylus == 5 && page) {
        const QRectF saved = page->viewState().getViewSceneRect();
        // The tolerant comparison keeps a click without a pan from adding an undo step; saved is
        // the rectangle from before the pan.
        if (!sameRect(q->sceneRect(), saved))
            q->pushUndoCommand(new ZuViewWanderUndoCommand(q, saved));
    } else if ((stylus == 12 || stylus == 15 || stylus == 17) && item
               && (item->type() == 65540 || item->type() == 70002)) {
        q->QGraphicsView::mouseReleaseEvent(event);
        event->accept();
    } else if (mousePressed || penPressed) {
        event->accept();
    }
    endPointerSequence();
}

void ZuGraphicsViewPrivate::endPointerSequence()
{
    // The band is hidden at once but deleted later, when control is back in the event loop. The
    // items it selected stay selected; just the record of them goes.
    if (rubberBand) {
        rubberBand->hide();
        rubberBand->deleteLater();
        rubberBand = nullptr;
    }
    rubberBandItems.clear();
    mousePressed = penPressed = false;
    forgetMovingItem();
    if (ZuGraphicsScene *page = q->zuScene())
        page->inputDeviceRelease();
}

// ---- zoom

void ZuGraphicsViewPrivate::zoomStep(bool up)
{
    // The transform is reset because applyZoom() multiplies by the whole factor, not by the step:
    // from 1.00 one notch up scales by 1.01. Once a limit, 4.0 or 0.1, is reached, the same value
    // is applied again.
    double zoom = q->transform().m11();
    q->resetTransform();
    if (up && zoom < 4.0)
        zoom += 0.01;
    else if (!up && zoom > 0.1)
        zoom -= 0.01;
    applyZoom(zoom);
}

void ZuGraphicsViewPrivate::applyZoom(double zoom)
{
    const QPointF centre = q->sceneRect().center();
    q->scale(zoom, zoom);
    if (zoom > 1) {
        QRectF rect = q->mapToScene(q->viewport()->rect()).boundingRect();
        rect.moveCenter(centre);
        q->setSceneRect(rect);
    }
    q->saveViewState();
    emit q->scaleChanged(zoom);
}

// ---- the view's handlers

void ZuGraphicsView::receiveEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: d->touchEvent(static_cast<QTouchEvent *>(event)); break;
    default: break;
    }
}

void ZuGraphicsView::mousePressEvent(QMouseEvent *event) { d->mousePress(event); }
void ZuGraphicsView::mouseMoveEvent(QMouseEvent *event) { d->mouseMove(event); }
void ZuGraphicsView::postMouseReleaseEvent(QMouseEvent *event) { d->mouseRelease(event); }

void ZuGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    d->mouseRelease(event);
    emit viewMouseRelease();
}

void ZuGraphicsView::tabletEvent(QTabletEvent *event)
{
    ZuGraphicsScene *page = zuScene();
    const QPointF scenePos = QPointF(viewportTransform().inverted().map(event->pos()));
    switch (event->type()) {
    case QEvent::TabletMove:
        if (page)
            page->inputDeviceMove(scenePos, 1.0);
        event->ignore(); // Qt then delivers the mouse move it makes from it
        return;
    case QEvent::TabletPress:
        // The press is accepted below, so Qt makes no mouse press from it and mousePressed stays
        // false; mouse moves made from the pen look at penPressed instead.
        d->penPressed = true;
        if (page)
            page->inputDevicePress(scenePos, 1.0);
        break;
    case QEvent::TabletRelease:
        d->penPressed = false;
        if (page)
            page->inputDeviceRelease();
        break;
    default:
        break;
    }
    event->accept();
}

void ZuGraphicsView::wheelEvent(QWheelEvent *event)
{
    ZuGraphicsScene *page = zuScene();
    if (page) {
        const QPointF scenePos = mapToScene(event->position().toPoint());
        const QList<QGraphicsItem *> selected = page->selectedItems();
        if (!selected.isEmpty() && page->items(scenePos).contains(selected.first())) {
            QGraphicsView::wheelEvent(event);
            event->accept();
            return;
        }
    }
    if ((event->modifiers() & Qt::ControlModifier) && (d->viewFlags & 1))
        d->zoomStep(event->angleDelta().y() >= 0);
    // Accepted even when nothing was zoomed, so the wheel neither scrolls the view nor reaches the
    // parent widget.
    event->accept();
}

void ZuGraphicsView::keyPressEvent(QKeyEvent *event)
{
    QGraphicsView::keyPressEvent(event);
    ZuGraphicsScene *page = zuScene();
    if (!page || event->key() != Qt::Key_A || !(event->modifiers() & Qt::ControlModifier))
        return;
    d->rubberBandItems.clear();
    const QList<QGraphicsItem *> selected = page->selectedItems();
    for (QGraphicsItem *item : selected)
        item->setSelected(false);
    const QList<QGraphicsItem *> all = page->items();
    for (QGraphicsItem *item : all) {
        if (ZuGraphicsItem::isCanSelect(item) && ZuGraphicsItem::isMultipleSelected(item)) {
            item->setSelected(true);
            d->rubberBandItems.insert(item);
        }
    }
    page->updateSelectionFrame();
}

void ZuGraphicsView::keyReleaseEvent(QKeyEvent *event) { QGraphicsView::keyReleaseEvent(event); }

void ZuGraphicsView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!d->dropEnabled) {
        QGraphicsView::dragEnterEvent(event);
        return;
    }
    if (event->mimeData()->hasFormat(kDndItemData))
        event->acceptProposedAction();
    else if (event->mimeData()->hasFormat(kDragMemoryItem))
        event->accept();
    else
        event->ignore();
}

void ZuGraphicsView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!d->dropEnabled) {
        QGraphicsView::dragMoveEvent(event);
        return;
    }
    if (event->mimeData()->hasFormat(kDndItemData)) {
        event->acceptProposedAction();
    } else if (event->mimeData()->hasFormat(kDragMemoryItem)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ZuGraphicsView::dropEvent(QDropEvent *event)
{
    if (!d->dropEnabled) {
        QGraphicsView::dropEvent(event);
        return;
    }
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(kDndItemData)) {
        QByteArray bytes = mime->data(kDndItemData);
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        QString text;
        QPoint offset;
        // The drag source must write the same order: the text, then a point that is taken off the
        // drop position before mapping. A drop at (300, 200) with offset (20, 10) maps the view
        // point (280, 190).
        stream >> text >> offset;
        emit dropPixmap(text, mapToScene(event->pos() - offset).toPoint());
        event->acceptProposedAction();
        return;
    }
    if (!mime->hasFormat(kDragMemoryItem)) {
        event->ignore();
        return;
    }
    // The source's exec() then returns MoveAction instead of IgnoreAction, so it does not put the
    // items back.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    auto *source = qobject_cast<ZuGraphicsView *>(event->source());
    ZuGraphicsScene *page = zuScene();
    if (!source || !page)
        return;
    const QList<QGraphicsItem *> items = source->getDragItems();
    QRectF united;
    for (QGraphicsItem *item : items)
        united = united.united(item->sceneBoundingRect());
    const QPointF centre = united.center();
    const QPointF dropPos = mapToScene(event->pos());
    for (QGraphicsItem *item : items) {
        // The source page lets go of the item first, so no page keeps a pointer the other deletes.
        if (auto *from = qobject_cast<ZuGraphicsScene *>(item->scene())) {
            from->removeItem(item, true);
            from->removeItemFromDeletion(item);
        }
        item->setVisible(true);
        page->addItem(item);
        // The items keep their layout, with their common centre at the drop position: centre (100,
        // 100), an item at (80, 90) and a drop at (400, 300) give (380, 290).
        item->setPos(dropPos - (centre - item->pos()).toPoint());
    }
}
