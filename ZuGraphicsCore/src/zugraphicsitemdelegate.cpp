#include "zugraphicsitemdelegate.h"
#include "private/zugraphicsitemdelegate_p.h"
#include "private/zuitemroles_p.h"
#include "zucolorundocommand.h"
#include "zugraphicsbaseitemundocommand.h"
#include "zugraphicsitem.h"
#include "zugraphicsitemtransformundocommand.h"
#include "zugraphicsscene.h"
#include "zuitem.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>

#include <utility>

namespace {

// Qt's fuzzy rule for two numbers.
bool fuzzyEqual(double a, double b)
{
    return qAbs(a - b) * 1000000000000. <= qMin(qAbs(a), qAbs(b));
}

// For positions a coordinate that is 0 on either side compares absolutely.
bool coordinateEqual(double a, double b)
{
    if (a == 0 || b == 0)
        return qAbs(a - b) <= 1e-12;
    return fuzzyEqual(a, b);
}

bool sameTransform(const QTransform &a, const QTransform &b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21()
        && a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32()
        && a.m33() == b.m33();
}

void setRoleRecursively(QGraphicsItem *item, int role, const QVariant &value)
{
    item->setData(role, value);
    const QList<QGraphicsItem *> children = item->childItems();
    for (QGraphicsItem *child : children)
        setRoleRecursively(child, role, value);
}

ZuGraphicsScene *pageOf(QGraphicsItem *item)
{
    return item ? qobject_cast<ZuGraphicsScene *>(item->scene()) : nullptr;
}

} // namespace

ZuGraphicsItemDelegate::ZuGraphicsItemDelegate(QGraphicsItem *item, QObject *parent, int flags)
    : QObject(parent), d(std::make_unique<ZuGraphicsItemDelegatePrivate>())
{
    d->item = item;
    setZuFlags(flags);
}

ZuGraphicsItemDelegate::~ZuGraphicsItemDelegate() = default;

// Frame, bottom tool bar and buttons come with the item frame classes; until a frame exists
// the delegate has no controls and positionHandles has nothing to place.
void ZuGraphicsItemDelegate::createControls() {}

void ZuGraphicsItemDelegate::freeControls()
{
    freeButtons();
}

void ZuGraphicsItemDelegate::showControls()
{
    d->antiScaleRatio = 1.0;
    positionHandles();
}

bool ZuGraphicsItemDelegate::controlsExist() const
{
    return d->frame != nullptr;
}

bool ZuGraphicsItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event)
        d->pressPos = event->pos();
    startUndoStep();
    QGraphicsItem *target = delegated();
    if (!target || target->isSelected())
        return false;
    target->setSelected(true);
    return true;
}

bool ZuGraphicsItemDelegate::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!d->mimeData)
        return false;
    QDrag *drag = new QDrag(event ? static_cast<QObject *>(event->widget()) : this);
    // The drag owns and deletes the data; forget it so that the next move cannot hand it out again.
    drag->setMimeData(std::exchange(d->mimeData, nullptr));
    if (!d->dragPixmap.isNull()) {
        drag->setPixmap(d->dragPixmap);
        drag->setHotSpot(QPoint(d->dragPixmap.width() / 2, d->dragPixmap.height() / 2));
    }
    drag->exec(Qt::MoveAction);
    d->dragPixmap = QPixmap();
    return true;
}

bool ZuGraphicsItemDelegate::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *target = delegated();
    ZuGraphicsScene *page = castZuGraphicsScene();
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : QApplication::keyboardModifiers();
    if (page && !page->selectedItems().isEmpty() && modifiers != Qt::ControlModifier) {
        const QList<QGraphicsItem *> selected = page->selectedItems();
        for (QGraphicsItem *item : selected) {
            if (item != target)
                item->setSelected(false);
        }
    }
    commitUndoStep(0, 1);
    return true;
}

bool ZuGraphicsItemDelegate::wheelEvent(QGraphicsSceneWheelEvent *)
{
    QGraphicsItem *target = delegated();
    return target && target->isSelected();
}

void ZuGraphicsItemDelegate::hoverEnterEvent(QGraphicsSceneHoverEvent *) {}

void ZuGraphicsItemDelegate::hoverLeaveEvent(QGraphicsSceneHoverEvent *) {}

bool ZuGraphicsItemDelegate::keyPressEvent(QKeyEvent *)
{
    return true;
}

bool ZuGraphicsItemDelegate::keyReleaseEvent(QKeyEvent *)
{
    return true;
}

QVariant ZuGraphicsItemDelegate::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    ZuGraphicsScene *page = castZuGraphicsScene();
    if (page)
        page->itemChanged(d->item, change, value);
    switch (change) {
    case QGraphicsItem::ItemPositionHasChanged:
    case QGraphicsItem::ItemTransformHasChanged:
    case QGraphicsItem::ItemZValueHasChanged:
        if (controlsExist()) {
            d->antiScaleRatio = 1.0;
            positionHandles();
            if (page)
                page->setIsModified(true);
        }
        break;
    case QGraphicsItem::ItemVisibleHasChanged:
        if (d->item)
            showHide(d->item->data(ZuRole::Display).toInt() != ZuRole::Hidden);
        break;
    case QGraphicsItem::ItemSelectedHasChanged:
        if (page)
            freeControls(); // a change of selection drops the controls until a tool shows them
        break;
    default:
        break;
    }
    return value;
}

ZuGraphicsScene *ZuGraphicsItemDelegate::castZuGraphicsScene()
{
    return pageOf(delegated());
}

void ZuGraphicsItemDelegate::postpaint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}

void ZuGraphicsItemDelegate::positionHandles()
{
    if (!controlsExist())
        return;
}

void ZuGraphicsItemDelegate::startUndoStep()
{
    QGraphicsItem *item = d->item;
    if (!item)
        return;
    d->savedPos = item->pos();
    d->savedTransform = item->transform();
    d->savedZ = item->zValue();
    ZuResizableGraphicsItem *resizable = dynamic_cast<ZuResizableGraphicsItem *>(item);
    d->savedSize = resizable ? resizable->size() : QSizeF();
}

void ZuGraphicsItemDelegate::commitUndoStep(const int &first, const int &second)
{
    QGraphicsItem *item = d->item;
    if (!item || !d->canTransformUndo)
        return;
    const QPointF pos = item->pos();
    bool changed = !coordinateEqual(pos.x(), d->savedPos.x()) || !coordinateEqual(pos.y(), d->savedPos.y())
        || !sameTransform(item->transform(), d->savedTransform) || item->zValue() != d->savedZ;
    if (ZuResizableGraphicsItem *resizable = dynamic_cast<ZuResizableGraphicsItem *>(item)) {
        const QSizeF size = resizable->size();
        changed = changed || !fuzzyEqual(size.width(), d->savedSize.width())
            || !fuzzyEqual(size.height(), d->savedSize.height());
    }
    ZuGraphicsScene *page = pageOf(item);
    if (!changed || !page)
        return;
    auto *command = new ZuGraphicsItemTransformUndoCommand(item, d->savedPos, d->savedTransform, d->savedZ,
                                                           d->savedSize, false);
    command->setComplexInfo(first, second);
    page->pushUndoCommand(command);
}

void ZuGraphicsItemDelegate::update()
{
    positionHandles();
}

void ZuGraphicsItemDelegate::showToolBar(bool) {}

void ZuGraphicsItemDelegate::remove(bool withUndo, bool fromRemote)
{
    QGraphicsItem *item = d->item;
    ZuGraphicsScene *page = pageOf(item);
    if (!page)
        return;
    emit removeItem();
    page->removeItem(item, false);
    if (!fromRemote)
        page->remoteRemoveItem(item); // how a local deletion reaches the other members
    if (withUndo)
        page->pushUndoCommand(new ZuGraphicsBaseItemUndoCommand(page, item, nullptr));
}

void ZuGraphicsItemDelegate::remove(bool withUndo)
{
    remove(withUndo, false);
}

void ZuGraphicsItemDelegate::showHide(bool show)
{
    if (!d->item)
        return;
    setRoleRecursively(d->item, ZuRole::Display, show ? ZuRole::Shown : ZuRole::Hidden);
    d->item->update();
    emit showOnDisplayChanged(show);
}

void ZuGraphicsItemDelegate::lock(bool locked)
{
    if (!d->item)
        return;
    setRoleRecursively(d->item, ZuRole::Locked, locked);
    d->item->update();
    positionHandles();
}

void ZuGraphicsItemDelegate::duplicate()
{
    duplicateItem();
}

QGraphicsItem *ZuGraphicsItemDelegate::duplicateItem()
{
    ZuGraphicsScene *page = castZuGraphicsScene();
    if (!page)
        return nullptr;
    return dynamic_cast<QGraphicsItem *>(page->duplicateItem(zuItem()));
}

QGraphicsItem *ZuGraphicsItemDelegate::copyItem()
{
    return duplicateItem();
}

void ZuGraphicsItemDelegate::setColor(const QColor &color)
{
    ZuItem *item = zuItem();
    ZuGraphicsScene *page = castZuGraphicsScene();
    if (!item || !page || item->color() == color)
        return;
    page->pushUndoCommand(new ZuColorUndoCommand(item, item->color(), color));
    item->setColor(color);
}

QColor ZuGraphicsItemDelegate::color()
{
    ZuItem *item = zuItem();
    return item ? item->color() : QColor(QStringLiteral("#FFFFFF"));
}

void ZuGraphicsItemDelegate::buildButtons() {}

void ZuGraphicsItemDelegate::freeButtons()
{
    d->buttons.clear();
    d->deleteButton = d->copyButton = d->topButton = nullptr;
    d->toolBarAnchor = nullptr;
    delete d->toolBarWidget;
    d->toolBarWidget = nullptr;
    delete d->bottomToolBar;
    d->bottomToolBar = nullptr;
}

QGraphicsItem *ZuGraphicsItemDelegate::delegated() const
{
    QGraphicsItem *item = d->item;
    if (item && item->parentItem() && item->parentItem()->type() == ZuItemType::Group)
        return item->parentItem();
    return item;
}

ZuItem *ZuGraphicsItemDelegate::zuItem() const
{
    return dynamic_cast<ZuItem *>(delegated());
}

ZuGraphicsDelegateFrame *ZuGraphicsItemDelegate::frame() const
{
    return d->frame;
}

QList<ZuDelegateButton *> ZuGraphicsItemDelegate::buttons() const
{
    return d->buttons;
}

void ZuGraphicsItemDelegate::addButton(ZuDelegateButton *button)
{
    d->buttons.append(button);
}

void ZuGraphicsItemDelegate::setZuFlags(int flags)
{
    d->flags = ZuGraphicsFlags(flags);
    if (!d->item)
        return;
    if (d->flags & (ZuFlippableH | ZuFlippableV))
        d->item->setData(ZuRole::Flippable, true);
    if (d->flags & ZuRotatable)
        d->item->setData(ZuRole::Rotatable, true);
}

void ZuGraphicsItemDelegate::setZuFlag(int flags, bool on)
{
    const int current = int(d->flags);
    setZuFlags(on ? (current | flags) : (current & ~flags));
}

bool ZuGraphicsItemDelegate::testZuFlags(int flags) const
{
    return (int(d->flags) & flags) != 0;
}

int ZuGraphicsItemDelegate::zuflags() const
{
    return int(d->flags);
}

void ZuGraphicsItemDelegate::setMinSize(const QSizeF &size) { d->minSize = size; }
QSizeF ZuGraphicsItemDelegate::getMinSize() const { return d->minSize; }
double ZuGraphicsItemDelegate::antiScaleRatio() const { return d->antiScaleRatio; }
void ZuGraphicsItemDelegate::setIsCanTransformUndo(bool enabled) { d->canTransformUndo = enabled; }
bool ZuGraphicsItemDelegate::isCanTransformUndo() const { return d->canTransformUndo; }

bool ZuGraphicsItemDelegate::isLocked() const
{
    return d->item && d->item->data(ZuRole::Locked).toBool();
}

void ZuGraphicsItemDelegate::setLocked(bool locked)
{
    if (d->item)
        d->item->setData(ZuRole::Locked, locked);
}

bool ZuGraphicsItemDelegate::getCopyChecked() const
{
    QGraphicsItem *target = delegated();
    return target && target->data(ZuRole::CopyChecked).toBool();
}

void ZuGraphicsItemDelegate::setCopyChecked(bool checked)
{
    if (QGraphicsItem *target = delegated())
        target->setData(ZuRole::CopyChecked, checked);
}

void ZuGraphicsItemDelegate::setMimeData(QMimeData *data) { d->mimeData = data; }
QMimeData *ZuGraphicsItemDelegate::mimeData() const { return d->mimeData; }
void ZuGraphicsItemDelegate::setDragPixmap(const QPixmap &pixmap) { d->dragPixmap = pixmap; }

QGraphicsView *ZuGraphicsItemDelegate::viewPort() const
{
    QGraphicsItem *target = delegated();
    ZuGraphicsScene *page = pageOf(target);
    if (!page || page->views().isEmpty())
        return nullptr;
    return page->views().first();
}

void ZuGraphicsItemDelegate::changeZLevel(int destination)
{
    if (ZuGraphicsScene *page = castZuGraphicsScene())
        page->changeZLevelTo(delegated(), ZuZLayerController::moveDestination(destination), true);
}

void ZuGraphicsItemDelegate::increaseZLevelUp() { changeZLevel(ZuZLayerController::up); }
void ZuGraphicsItemDelegate::increaseZLevelDown() { changeZLevel(ZuZLayerController::down); }
void ZuGraphicsItemDelegate::increaseZlevelTop() { changeZLevel(ZuZLayerController::top); }
void ZuGraphicsItemDelegate::increaseZlevelBottom() { changeZLevel(ZuZLayerController::bottom); }

void ZuGraphicsItemDelegate::onZoomChanged()
{
    showControls();
}
