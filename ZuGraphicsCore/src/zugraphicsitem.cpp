/*
 * Ties a board item to its delegate, answers questions about an item from its data roles, and
 * carries its common attributes to and from text. The class is a mix-in and not a QGraphicsItem
 * itself, so the member code reaches the graphics side of the same object through graphicsItem()
 * and does nothing if there is none. The XML export is built from the map export, and both imports
 * end in applyBase, so the two formats keep the same keys and the same order of setting.
 */
#include "zugraphicsitem.h"
#include "private/zuitemroles_p.h"
#include "zugraphicsitemdelegate.h"
#include "zuitem.h"
#include "zuqtconvert.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>

class ZuGraphicsItemPrivate
{
public:
    // Owned through a raw pointer: setDelegate and the destructor of ZuGraphicsItem delete it.
    ZuGraphicsItemDelegate *delegate = nullptr;
};

ZuGraphicsItem::ZuGraphicsItem() : d(std::make_unique<ZuGraphicsItemPrivate>()) {}

// The derived parts of the item are already destroyed when this runs, so the delegate's destructor
// must not call back into the item.
ZuGraphicsItem::~ZuGraphicsItem()
{
    delete d->delegate;
}

// With combine false the new matrix replaces the old one; with true it is combined with the
// current one.
void ZuGraphicsItem::setZuTransform(const QTransform &transform, bool combine)
{
    if (QGraphicsItem *item = graphicsItem())
        item->setTransform(transform, combine);
}

void ZuGraphicsItem::startMousePressed() {}

void ZuGraphicsItem::stopMousePressed() {}

void ZuGraphicsItem::clearSource() {}

void ZuGraphicsItem::sceneVisibleChanged(bool) {}

ZuGraphicsItemDelegate *ZuGraphicsItem::delegate() const
{
    return d->delegate;
}

void ZuGraphicsItem::setDelegate(ZuGraphicsItemDelegate *delegate)
{
    // Setting the same delegate again must stop here, or the code below would delete it and then
    // keep the dangling pointer.
    if (d->delegate == delegate)
        return;
    delete d->delegate;
    d->delegate = delegate;
}

// Passes false for the remote argument, so the delegate treats this as a local deletion. Without a
// delegate nothing happens.
void ZuGraphicsItem::remove(bool withUndo)
{
    if (d->delegate)
        d->delegate->remove(withUndo, false);
}

// A cross cast to the other base of the same object. It gives null while the constructor or
// destructor of ZuGraphicsItem runs, because the object is no QGraphicsItem at that moment.
QGraphicsItem *ZuGraphicsItem::graphicsItem()
{
    return dynamic_cast<QGraphicsItem *>(this);
}

// A role that was never set reads as false, and so does a null item; the queries below follow the
// same rule.
bool ZuGraphicsItem::isLocked(QGraphicsItem *item)
{
    return item && item->data(ZuRole::Locked).toBool();
}

bool ZuGraphicsItem::isFlippable(QGraphicsItem *item)
{
    return item && item->data(ZuRole::Flippable).toBool();
}

bool ZuGraphicsItem::isRotatable(QGraphicsItem *item)
{
    return item && item->data(ZuRole::Rotatable).toBool();
}

bool ZuGraphicsItem::isCanSelect(QGraphicsItem *item)
{
    return item && item->data(ZuRole::CanSelect).toBool();
}

bool ZuGraphicsItem::isCanMouse(QGraphicsItem *item)
{
    return item && item->data(ZuRole::CanMouse).toBool();
}

bool ZuGraphicsItem::isCanSelectedMove(QGraphicsItem *item)
{
    if (!item)
        return false;
    const QVariant v = item->data(ZuRole::CanSelectedMove);
    return v.isValid() && v.toBool();
}

bool ZuGraphicsItem::isCanNoSelectedMove(QGraphicsItem *item)
{
    if (!item)
        return false;
    const QVariant v = item->data(ZuRole::CanNoSelectedMove);
    return v.isValid() && v.toBool();
}

bool ZuGraphicsItem::isMultipleSelected(QGraphicsItem *)
{
    return true;
}

void ZuGraphicsItem::assignZValue(QGraphicsItem *item, double z)
{
    if (!item)
        return;
    item->setZValue(z);
    item->setData(ZuRole::AssignedZ, z);
}

// An item without a stored id, or with the text of the null id, gives a null QUuid, so callers
// need only test isNull().
QUuid ZuGraphicsItem::getOwnUuid(QGraphicsItem *item)
{
    if (!item)
        return QUuid();
    const QString text = item->data(ZuRole::OwnUuid).toString();
    if (text.isEmpty() || text == QUuid().toString())
        return QUuid();
    return QUuid(text);
}

QVariantMap ZuGraphicsItem::getBaseExportData()
{
    QVariantMap map;
    QGraphicsItem *item = graphicsItem();
    if (!item)
        return map;
    // Six significant digits are kept: 12.3456789 is written as 12.3457.
    map.insert(QStringLiteral("zValue"), QString::number(item->zValue(), 'g', 6));
    map.insert(QStringLiteral("transform"), ZuQtConvert::transformToString(item->transform()));
    map.insert(QStringLiteral("pos"), ZuQtConvert::pointFToString(item->pos()));
    map.insert(QStringLiteral("movable"), ZuQtConvert::boolToString(item->flags() & QGraphicsItem::ItemIsMovable));
    map.insert(QStringLiteral("selectable"),
               ZuQtConvert::boolToString(item->flags() & QGraphicsItem::ItemIsSelectable));
    map.insert(QStringLiteral("layerType"), ZuQtConvert::boolToString(item->data(ZuRole::Display).toBool()));
    map.insert(QStringLiteral("locked"), ZuQtConvert::boolToString(item->data(ZuRole::Locked).toBool()));
    return map;
}

namespace {

// Applies the common attributes in their fixed order; `read` returns the text of one key.
template<class Reader>
void applyBase(QGraphicsItem *item, Reader read)
{
    item->setPos(ZuQtConvert::stringToPointF(read(QStringLiteral("pos"))));
    // Text that is no number gives a z value of 0.
    item->setZValue(read(QStringLiteral("zValue")).toDouble());
    // False replaces the item's current transform, so importing the same data twice gives the same
    // result.
    item->setTransform(ZuQtConvert::stringToTransform(read(QStringLiteral("transform"))), false);
    item->setFlag(QGraphicsItem::ItemIsMovable, ZuQtConvert::stringToBool(read(QStringLiteral("movable"))));
    item->setFlag(QGraphicsItem::ItemIsSelectable, ZuQtConvert::stringToBool(read(QStringLiteral("selectable"))));
    item->setData(ZuRole::Display, ZuQtConvert::stringToBool(read(QStringLiteral("layerType"))));
    item->setData(ZuRole::Locked, ZuQtConvert::stringToBool(read(QStringLiteral("locked"))));
}

} // namespace

void ZuGraphicsItem::importBaseData(const QVariantMap &map)
{
    if (QGraphicsItem *item = graphicsItem())
        applyBase(item, [&map](const QString &key) { return map.value(key).toString(); });
}

// The id is written only for objects that are also a ZuItem, and as an attribute of the element,
// apart from the other values.
void ZuGraphicsItem::exportBaseXml(QDomDocument *document, QDomElement *element)
{
    QGraphicsItem *item = graphicsItem();
    if (!item || !document || !element)
        return;
    if (ZuItem *zuItem = dynamic_cast<ZuItem *>(this))
        ZuQtConvert::setAttributeDomString(element, QStringLiteral("id"), zuItem->uuid().toString(QUuid::WithoutBraces));
    const QVariantMap map = getBaseExportData();
    // These keys must match those of getBaseExportData and applyBase; a new common attribute has
    // to be added in all three places.
    for (const char *key : { "zValue", "transform", "pos", "movable", "selectable", "layerType", "locked" }) {
        const QString name = QString::fromLatin1(key);
        ZuQtConvert::insertDomString(document, element, name, map.value(name).toString());
    }
    QCoreApplication::processEvents(); // long exports keep the interface responsive
}

void ZuGraphicsItem::importBaseXml(QDomDocument *document, QDomElement *element)
{
    QGraphicsItem *item = graphicsItem();
    if (!item || !element)
        return;
    if (ZuItem *zuItem = dynamic_cast<ZuItem *>(this))
        zuItem->setUuid(QUuid(ZuQtConvert::readAttributeDom(element, QStringLiteral("id"))));
    applyBase(item, [element](const QString &key) { return ZuQtConvert::readDomString(element, key); });
    // Keeps the assigned z value equal to the live one just loaded.
    item->setData(ZuRole::AssignedZ, item->zValue());
    // Other handlers may run here before the caller continues; the item has all its common
    // attributes by now.
    QCoreApplication::processEvents();
}

ZuResizableGraphicsItem::~ZuResizableGraphicsItem() = default;

// Forwards to the two-number overload, so a derived class needs to implement the sizing only once.
void ZuResizableGraphicsItem::resize(const QSizeF &size)
{
    resize(size.width(), size.height());
}
