/*
 * Keeps the items, tools and flags of a graphics scene and hands its work on to the tools. Pointer
 * input goes through pointerTools, which picks tools by the current stylus; other calls walk the
 * whole tool list, and import matches tools by name or record type. The set of owned items decides
 * what may be deleted here: addItem and addItemToDeletion fill it, removeItemFromDeletion and the
 * deletions empty it. Undo commands go to the view when one is set, otherwise to the scene's own
 * stack. Two helpers that clamp points stand at the end.
 */
#include "zucoregraphicsscene.h"
#include "private/zucoregraphicsscene_p.h"
#include "zugraphicsbaseitemundocommand.h"
#include "zugraphicsitem.h"
#include "zugraphicsitemdelegate.h"
#include "zuobjectcore.h"
#include "zuqtconvert.h"
#include "zugraphicsview.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QStyleOptionGraphicsItem>
#include <QUndoStack>

#include <vector>

// The first undo stack is a child of this object, so it lives until this object dies even after
// setUndoStack has replaced it.
ZuCoreGraphicsScenePrivate::ZuCoreGraphicsScenePrivate(QObject *scene)
    : QObject(scene), undoStack(new QUndoStack(this))
{
}

ZuCoreGraphicsScene::ZuCoreGraphicsScene(QObject *parent)
    : QGraphicsScene(parent), d(new ZuCoreGraphicsScenePrivate(this))
{
}

ZuCoreGraphicsScene::~ZuCoreGraphicsScene() = default;

void ZuCoreGraphicsScene::addItem(QGraphicsItem *item)
{
    if (!item)
        return;
    d->owned.insert(item);
    // Qt warns when an item is added to the scene it is already in.
    if (item->scene() != this)
        QGraphicsScene::addItem(item);
    d->modified = true;
}

void ZuCoreGraphicsScene::removeItem(QGraphicsItem *item, bool deleteIt)
{
    if (!item)
        return;
    if (item->scene() == this) // Qt warns about items of no or another scene
        QGraphicsScene::removeItem(item);
    // Without deleteIt the item stays in the owned set, so a later deleteItem still accepts it. An
    // item that is not owned only leaves the scene and is never deleted here.
    if (deleteIt && d->owned.contains(item)) {
        if (ZuGraphicsItem *zuItem = dynamic_cast<ZuGraphicsItem *>(item))
            zuItem->clearSource();
        // Taken out of the set before the delete, so that the set does not keep a dangling
        // pointer.
        d->owned.remove(item);
        delete item;
    }
    d->modified = true;
}

bool ZuCoreGraphicsScene::deleteItem(QGraphicsItem *item)
{
    if (!item || !d->owned.contains(item))
        return false;
    if (ZuGraphicsItem *zuItem = dynamic_cast<ZuGraphicsItem *>(item))
        zuItem->clearSource();
    d->owned.remove(item);
    // The item may still be in the scene: QGraphicsItem's destructor takes it out.
    delete item;
    return true;
}

void ZuCoreGraphicsScene::clearItems(bool flag)
{
    QSet<QGraphicsItem *> removed;
    // items() returns a list of its own, so removing items from the scene does not disturb the
    // loop.
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        // Children are skipped because they leave the scene together with their parent.
        if (item->parentItem() || removed.contains(item))
            continue;
        // The first tool that returns a delegate removes the item. An item no tool claims stays in
        // the scene and out of the undo step.
        for (ZuObjectCore *tool : qAsConst(d->tools)) {
            if (ZuGraphicsItemDelegate *delegate = tool->getItemDelegate(item)) {
                delegate->remove(false, true);
                removed.insert(item);
                break;
            }
        }
    }
    // Pushed even when nothing was removed, so each call goes through the undo path once.
    pushUndoCommand(new ZuGraphicsBaseItemUndoCommand(this, removed, QSet<QGraphicsItem *>()));
    update(sceneRect());
    if (!flag) {
        for (ZuObjectCore *tool : qAsConst(d->tools))
            tool->clearItems();
    }
}

void ZuCoreGraphicsScene::addObject(ZuObjectCore *tool)
{
    // A tool registered twice would get every call twice, so duplicates are ignored, as is null.
    if (tool && !d->tools.contains(tool))
        d->tools.append(tool);
}

void ZuCoreGraphicsScene::removeObject(ZuObjectCore *tool)
{
    d->tools.removeAll(tool);
}

QList<ZuObjectCore *> ZuCoreGraphicsScene::objectList() const
{
    return d->tools;
}

void ZuCoreGraphicsScene::itemChanged(QGraphicsItem *item, QGraphicsItem::GraphicsItemChange change,
                                      const QVariant &value)
{
    // This walks the live list, not a copy as pointerTools makes, so a tool must not register or
    // unregister from within the call.
    for (ZuObjectCore *tool : qAsConst(d->tools))
        tool->itemChanged(item, change, value);
}

void ZuCoreGraphicsScene::remoteRemoveItem(QGraphicsItem *item)
{
    for (ZuObjectCore *tool : qAsConst(d->tools))
        tool->remoteRemoveItem(item);
}

void ZuCoreGraphicsScene::deselectAllItems()
{
    // Deselecting changes the scene's selection, so the loop runs over the list returned
    // beforehand.
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected)
        item->setSelected(false);
}

void ZuCoreGraphicsScene::deselectAllItemsExcept(QGraphicsItem *keep)
{
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        if (item != keep)
            item->setSelected(false);
    }
}

namespace {

// The tools that take pointer input for this stylus, copied: a tool may unregister meanwhile.
QList<ZuObjectCore *> pointerTools(const QList<ZuObjectCore *> &tools, int stylus)
{
    QList<ZuObjectCore *> out;
    for (ZuObjectCore *tool : tools) {
        if (tool->surportTypeList().contains(stylus))
            out.append(tool);
    }
    return out;
}

} // namespace

bool ZuCoreGraphicsScene::inputDevicePress(int touchId, const QPointF &scenePos, const double &pressure)
{
    for (ZuObjectCore *tool : pointerTools(d->tools, d->stylus))
        tool->inputDevicePress(touchId, scenePos, pressure);
    return true;
}

bool ZuCoreGraphicsScene::inputDevicePress(const QPointF &scenePos, const double &pressure)
{
    for (ZuObjectCore *tool : pointerTools(d->tools, d->stylus))
        tool->inputDevicePress(scenePos, pressure);
    return true;
}

bool ZuCoreGraphicsScene::inputDeviceMove(int touchId, const QPointF &scenePos, const double &pressure)
{
    for (ZuObjectCore *tool : pointerTools(d->tools, d->stylus))
        tool->inputDeviceMove(touchId, scenePos, pressure);
    return true;
}

bool ZuCoreGraphicsScene::inputDeviceMove(const QPointF &scenePos, const double &pressure)
{
    for (ZuObjectCore *tool : pointerTools(d->tools, d->stylus))
        tool->inputDeviceMove(scenePos, pressure);
    return true;
}

bool ZuCoreGraphicsScene::inputDeviceRelease(int touchId)
{
    for (ZuObjectCore *tool : pointerTools(d->tools, d->stylus))
        tool->inputDeviceRelease(touchId);
    return true;
}

bool ZuCoreGraphicsScene::inputDeviceRelease()
{
    for (ZuObjectCore *tool : pointerTools(d->tools, d->stylus))
        tool->inputDeviceRelease();
    // Checked after the tools have run, so a stylus changed by one of them during the release
    // already counts here.
    if (d->stylus == 3) // the selection stylus
        updateSelectionFrame();
    return true;
}

// Does nothing here; a subclass can override it to react when a release ends with stylus 3.
void ZuCoreGraphicsScene::updateSelectionFrame() {}

void ZuCoreGraphicsScene::exportScene(QList<ZuSaveDataItem> &out, const QString &text)
{
    for (ZuObjectCore *tool : qAsConst(d->tools)) {
        // Each tool fills a fresh list, so it cannot see or change the records of the tools before
        // it. The result keeps registration order.
        QList<ZuSaveDataItem> records;
        tool->exportScene(records, text);
        out.append(records);
    }
}

void ZuCoreGraphicsScene::exportXmlScene(QDomDocument *document, QDomElement *parent, const QString &text)
{
    for (ZuObjectCore *tool : qAsConst(d->tools)) {
        // The name becomes the element's tag, by which importXmlScene finds the tool again. A tool
        // with an empty name is left out of both directions.
        const QString name = tool->exportName();
        if (name.isEmpty())
            continue;
        QDomElement element;
        ZuQtConvert::createDomElement(document, parent, &element, name);
        tool->exportSceneXml(document, &element, text);
        // Lets pending events run between two tools, so a long export does not block the window
        // throughout.
        QCoreApplication::processEvents();
    }
}

void ZuCoreGraphicsScene::importXmlScene(QDomDocument *document, QDomElement *parent, const QString &text)
{
    for (QDomNode node = parent->firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Text and comment nodes give a null element with an empty tag name, which matches no
        // tool.
        QDomElement element = node.toElement();
        // There is no break after a match: tools that share an export name all receive the
        // element.
        for (ZuObjectCore *tool : qAsConst(d->tools)) {
            const QString name = tool->exportName();
            if (name.isEmpty() || name != element.tagName())
                continue;
            tool->importSceneXml(document, &element, text);
            QCoreApplication::processEvents();
        }
    }
}

void ZuCoreGraphicsScene::importScene(const QList<ZuSaveDataItem> &records, const QString &text)
{
    for (ZuObjectCore *tool : qAsConst(d->tools)) {
        // Records are picked by type, so one whose type no tool lists is dropped and one listed by
        // two tools reaches both. A tool without matching records is still called, with an empty
        // list.
        const QList<int> types = tool->itemTypeList();
        QList<ZuSaveDataItem> mine;
        for (const ZuSaveDataItem &record : records) {
            if (types.contains(record.type))
                mine.append(record);
        }
        tool->importScene(mine, text);
    }
}

ZuGraphicsItemDelegate *ZuCoreGraphicsScene::getItemDelegate(QGraphicsItem *item)
{
    for (ZuObjectCore *tool : qAsConst(d->tools)) {
        if (ZuGraphicsItemDelegate *delegate = tool->getItemDelegate(item))
            return delegate;
    }
    return nullptr;
}

void ZuCoreGraphicsScene::setStylus(int stylus)
{
    // Stored before the tools are told, so a tool that asks the scene for stylus() gets the new
    // value.
    d->stylus = stylus;
    for (ZuObjectCore *tool : qAsConst(d->tools))
        tool->setStylus(stylus);
    deselectAllItems();
}

int ZuCoreGraphicsScene::stylus() const
{
    return d->stylus;
}

void ZuCoreGraphicsScene::setEraseArea(const QRectF &area)
{
    for (ZuObjectCore *tool : qAsConst(d->tools))
        tool->setEraseArea(area);
}

void ZuCoreGraphicsScene::setEndErase()
{
    for (ZuObjectCore *tool : qAsConst(d->tools))
        tool->setEndErase();
}

void ZuCoreGraphicsScene::drawItemsToPainter(QPainter *painter, const QList<QGraphicsItem *> &items)
{
    const int count = items.size();
    if (!painter || count == 0)
        return;
    // drawItems wants plain arrays with one option per item. Reversing turns A, B, C into C, B, A,
    // which leaves A on top.
    std::vector<QGraphicsItem *> ordered(items.crbegin(), items.crend());
    std::vector<QStyleOptionGraphicsItem> options(count);
    drawItems(painter, count, ordered.data(), options.data(), nullptr);
}

void ZuCoreGraphicsScene::addItemToDeletion(QGraphicsItem *item)
{
    if (item)
        d->owned.insert(item);
}

void ZuCoreGraphicsScene::removeItemFromDeletion(QGraphicsItem *item)
{
    if (item)
        d->owned.remove(item);
}

bool ZuCoreGraphicsScene::isModified() const
{
    return d->modified;
}

void ZuCoreGraphicsScene::setIsModified(bool modified)
{
    d->modified = modified;
}

bool ZuCoreGraphicsScene::getIsVisible() const
{
    return d->visible;
}

void ZuCoreGraphicsScene::setIsVisible(bool visible)
{
    // Items are told only about a real change; setting the same value again notifies none of them.
    if (visible != d->visible) {
        const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
        for (QGraphicsItem *item : all) {
            if (ZuGraphicsItem *zuItem = dynamic_cast<ZuGraphicsItem *>(item))
                zuItem->sceneVisibleChanged(visible);
        }
    }
    // Set after the loop, so an item that calls getIsVisible while being notified still gets the
    // old value.
    d->visible = visible;
}

void ZuCoreGraphicsScene::setUndoStack(QUndoStack *stack)
{
    d->undoStack = stack;
}

QUndoStack *ZuCoreGraphicsScene::undoStack() const
{
    // The view's stack comes first: while a view is set, a stack given to setUndoStack is neither
    // returned here nor used by pushUndoCommand.
    if (d->view)
        return d->view->getUndoStack();
    return d->undoStack;
}

void ZuCoreGraphicsScene::pushUndoCommand(QUndoCommand *command)
{
    if (!command)
        return;
    // The caller gives the command away. With neither a view nor a stack it is deleted without
    // being run, since nothing else would free it.
    if (d->view)
        d->view->pushUndoCommand(command);
    else if (d->undoStack)
        d->undoStack->push(command);
    else
        delete command;
}

void ZuCoreGraphicsScene::setView(ZuGraphicsView *view)
{
    d->view = view;
}

ZuGraphicsView *ZuCoreGraphicsScene::getView() const
{
    return d->view;
}

const int ZuGeometryUtils::centimeterGraduationHeight = 15;
const int ZuGeometryUtils::halfCentimeterGraduationHeight = 10;
const int ZuGeometryUtils::millimeterGraduationHeight = 5;
const int ZuGeometryUtils::millimetersPerCentimeter = 10;
const int ZuGeometryUtils::millimetersPerHalfCentimeter = 5;
const float ZuGeometryUtils::inchSize = 25.4f;

QPoint ZuGeometryUtils::pointConstrainedInRect(QPoint point, QRect rect)
{
    // The far edges are included: for a rect at 0,0 of 100 by 50, the point 120,-5 becomes 100,0.
    // Width and height must not be negative, because qBound needs its minimum to be no greater
    // than its maximum.
    return QPoint(qBound(rect.x(), point.x(), rect.x() + rect.width()),
                  qBound(rect.y(), point.y(), rect.y() + rect.height()));
}

QPointF ZuGeometryUtils::pointConstrainedInRect(QPointF point, QRectF rect)
{
    return QPointF(qBound(rect.x(), point.x(), rect.x() + rect.width()),
                   qBound(rect.y(), point.y(), rect.y() + rect.height()));
}
