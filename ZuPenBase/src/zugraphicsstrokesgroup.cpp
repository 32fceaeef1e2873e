/*
 * Gathers the pieces of one stroke into a single board item that is selected, dragged, coloured,
 * copied and saved as a whole. The pieces are held twice: as item children, which recolouring and
 * export walk, and in m_items, which keeps their order for copying and the snapshot. insertPiece
 * fills both on import, and an exported index links them. Copies and imports build one new
 * ZuGraphicsStroke for their pieces and delete it if no piece joined. Undo steps and item changes
 * go through the delegate.
 */
#include "zugraphicsstrokesgroup.h"

#include "zugraphicspolygonitem.h"
#include "zugraphicsstroke.h"
#include "zupenitemdelegate.h"

#include <zuqtconvert.h>

#include <QBrush>
#include <QDomElement>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>
#include <QPen>
#include <QStyleOptionGraphicsItem>

namespace {
// A plain polygon item has this type too, so the loops also need the dynamic_cast to be sure of a
// piece.
constexpr int kPieceType = 5;

template<typename T>
T variantAs(const QVariant &value)
{
    if (value.canConvert<T>())
        return value.value<T>();
    return T();
}
} // namespace

ZuGraphicsStrokesGroup::ZuGraphicsStrokesGroup(const QColor &color, int stylus, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsItemGroup(parent)
    , m_stylus(stylus)
{
    // Set through the base, so the colour keeps the alpha it came with; the override would replace
    // it according to m_stylus.
    ZuItem::setColor(color);
    setDelegate(new ZuPenItemDelegate(this, this, ZuDeletable));
    setData(0, -1000);
    setUuid(QUuid::createUuid());
    setData(4, 3);
    // Without this flag Qt does not report position and transform changes to itemChange.
    setFlag(ItemSendsGeometryChanges);
    setFlag(ItemIsSelectable);
    setFlag(ItemIsMovable);
    setData(10, true);
    setAcceptTouchEvents(true);
}

ZuGraphicsStrokesGroup::~ZuGraphicsStrokesGroup() = default;

QList<ZuGraphicsPolygonItem *> &ZuGraphicsStrokesGroup::items() { return m_items; }

void ZuGraphicsStrokesGroup::setItems(const QList<ZuGraphicsPolygonItem *> &items) { m_items = items; }

int ZuGraphicsStrokesGroup::penWidth() const { return m_penWidth; }

void ZuGraphicsStrokesGroup::setPenWidth(int width) { m_penWidth = width; }

int ZuGraphicsStrokesGroup::stylus() const { return m_stylus; }

int ZuGraphicsStrokesGroup::type() const { return kType; }

QPainterPath ZuGraphicsStrokesGroup::shape() const
{
    QPainterPath path;
    // A selected stroke can be grabbed anywhere in its bounding rectangle, also between the lines;
    // otherwise only the pieces' own shapes count.
    if (isSelected()) {
        path.addRect(boundingRect());
        return path;
    }
    for (QGraphicsItem *child : childItems())
        path.addPath(child->shape());
    return path;
}

void ZuGraphicsStrokesGroup::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected; // the delegate's frame shows the selection
    QGraphicsItemGroup::paint(painter, &plain, widget);
}

void ZuGraphicsStrokesGroup::setUuid(const QUuid &uuid)
{
    ZuItem::setUuid(uuid);
    setData(5, uuid);
}

ZuItem *ZuGraphicsStrokesGroup::deepCopy() const
{
    auto *self = const_cast<ZuGraphicsStrokesGroup *>(this);
    const QTransform transform = this->transform();
    const QPointF position = pos();
    auto *copy = new ZuGraphicsStrokesGroup(color(), m_stylus, nullptr);
    copyItemParameters(copy);
    // A piece copies its scene transform, which includes this group's placement. Were only the new
    // group at the origin, a source at (100, 0) would leave that shift in the piece copies and the
    // final setPos would add it again, giving 200. So both groups stand at the origin while pieces
    // are added, and get their placement back below.
    self->setTransform(QTransform());
    self->setPos(0, 0);
    copy->setTransform(QTransform());
    copy->setPos(0, 0);
    auto *stroke = new ZuGraphicsStroke;
    QList<ZuGraphicsPolygonItem *> pieces;
    for (ZuGraphicsPolygonItem *piece : m_items) {
        auto *pieceCopy = piece ? dynamic_cast<ZuGraphicsPolygonItem *>(piece->deepCopy()) : nullptr;
        if (pieceCopy) {
            copy->addToGroup(pieceCopy);
            pieceCopy->setStrokesGroup(copy);
            pieceCopy->setStroke(stroke);
        }
        // A null entry or a failed cast is kept as null, so positions in the copy's list match the
        // source's.
        pieces.append(pieceCopy);
    }
    if (stroke->polygonItems().isEmpty())
        delete stroke; // no piece took it
    self->setTransform(transform);
    self->setPos(position);
    copy->setTransform(transform);
    copy->setPos(position);
    copy->m_items = pieces;
    return copy;
}

// Passes on placement, stacking and data slots 0 and 1, but neither uuid nor colour: a copy keeps
// its own uuid, and deepCopy gives the colour to the constructor.
void ZuGraphicsStrokesGroup::copyItemParameters(ZuItem *target) const
{
    auto *item = dynamic_cast<QGraphicsItem *>(target);
    if (!item)
        return;
    item->setTransform(transform());
    item->setPos(pos());
    item->setFlag(ItemIsMovable);
    item->setFlag(ItemIsSelectable);
    item->setData(0, data(0));
    item->setData(1, data(1));
    item->setZValue(zValue());
}

QVariantMap ZuGraphicsStrokesGroup::exportItem()
{
    QVariantMap map = getBaseExportData();
    QVariantList polygons;
    for (QGraphicsItem *child : childItems()) {
        auto *piece = dynamic_cast<ZuGraphicsPolygonItem *>(child);
        if (!piece || child->type() != kPieceType)
            continue;
        QVariantMap entry;
        entry.insert(QStringLiteral("polygon"), QVariant::fromValue(piece->polygon()));
        entry.insert(QStringLiteral("pen"), QVariant::fromValue(piece->pen()));
        entry.insert(QStringLiteral("brush"), QVariant::fromValue(piece->brush()));
        entry.insert(QStringLiteral("transform"), QVariant::fromValue(piece->transform()));
        entry.insert(QStringLiteral("zValue"), piece->zValue());
        entry.insert(QStringLiteral("fillRule"), int(piece->fillRule()));
        // Children come in stacking order, so the place in m_items is stored too; it is -1 for a
        // child that is not in the list.
        entry.insert(QStringLiteral("index"), m_items.indexOf(piece));
        polygons.append(entry);
    }
    map.insert(QStringLiteral("polygons"), polygons);
    map.insert(QStringLiteral("color"), color());
    return map;
}

void ZuGraphicsStrokesGroup::insertPiece(ZuGraphicsPolygonItem *piece, int index)
{
    // addToGroup keeps the piece where it stands in the scene and extends the group's bounding
    // rectangle by it, so pen and transform must be set before.
    addToGroup(piece);
    piece->setStrokesGroup(this);
    // The index is clamped to the present length: 2 goes to slot 0 of an empty list, and a
    // following 0 or -1 goes in front of it.
    m_items.insert(qBound(0, index, m_items.size()), piece);
}

void ZuGraphicsStrokesGroup::importItem(const QVariantMap &map)
{
    importBaseData(map);
    // This stroke holds no samples; it only ties the imported pieces together.
    auto *stroke = new ZuGraphicsStroke;
    for (const QVariant &value : map.value(QStringLiteral("polygons")).toList()) {
        const QVariantMap entry = value.toMap();
        auto *piece = new ZuGraphicsPolygonItem(variantAs<QPolygonF>(entry.value(QStringLiteral("polygon"))));
        piece->setPen(variantAs<QPen>(entry.value(QStringLiteral("pen"))));
        piece->setBrush(variantAs<QBrush>(entry.value(QStringLiteral("brush"))));
        piece->setTransform(variantAs<QTransform>(entry.value(QStringLiteral("transform"))));
        piece->setZValue(entry.value(QStringLiteral("zValue")).toDouble());
        piece->setFillRule(Qt::FillRule(entry.value(QStringLiteral("fillRule")).toInt()));
        insertPiece(piece, entry.value(QStringLiteral("index")).toInt());
        piece->setStroke(stroke);
    }
    if (stroke->polygonItems().isEmpty())
        delete stroke;
    // Must follow the loop, as it reaches the pieces through childItems; it rebuilds the brushes
    // and pens set above from the group colour.
    setColor(variantAs<QColor>(map.value(QStringLiteral("color"))));
}

void ZuGraphicsStrokesGroup::exportItemXml(QDomDocument *document, QDomElement *element, const QString &text)
{
    Q_UNUSED(text)
    exportBaseXml(document, element);
    for (QGraphicsItem *child : childItems()) {
        auto *piece = dynamic_cast<ZuGraphicsPolygonItem *>(child);
        if (!piece || child->type() != kPieceType)
            continue;
        QDomElement node = document->createElement(QStringLiteral("polygonItem"));
        element->appendChild(node);
        ZuQtConvert::insertDomVariant(
            document, &node, QStringLiteral("polygon"), QVariant::fromValue(piece->polygon()));
        ZuQtConvert::insertDomVariant(
            document, &node, QStringLiteral("polygonfull"), QVariant::fromValue(piece->fullPolygon()));
        ZuQtConvert::insertDomVariant(document, &node, QStringLiteral("pen"), QVariant::fromValue(piece->pen()));
        ZuQtConvert::insertDomVariant(document, &node, QStringLiteral("brush"), QVariant::fromValue(piece->brush()));
        ZuQtConvert::insertDomVariant(document, &node, QStringLiteral("fillRule"), int(piece->fillRule()));
        ZuQtConvert::insertDomVariant(document, &node, QStringLiteral("index"), m_items.indexOf(piece));
        ZuQtConvert::insertDomVariant(
            document, &node, QStringLiteral("transform"), QVariant::fromValue(piece->transform()));
        ZuQtConvert::insertDomVariant(document, &node, QStringLiteral("zValue"), piece->zValue());
    }
    ZuQtConvert::insertDomVariant(document, element, QStringLiteral("color"), color());
    ZuQtConvert::insertDomVariant(document, element, QStringLiteral("type"), m_stylus);
}

void ZuGraphicsStrokesGroup::importItemXml(QDomDocument *document, QDomElement *element, const QString &text)
{
    Q_UNUSED(text)
    auto *stroke = new ZuGraphicsStroke;
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement e = node.toElement();
        if (e.isNull() || e.tagName() != QLatin1String("polygonItem"))
            continue;
        auto read = [&e](const char *name) { return ZuQtConvert::readDomString(&e, QLatin1String(name)); };
        auto *piece = new ZuGraphicsPolygonItem(ZuQtConvert::stringToPolygonF(read("polygon")));
        piece->setFullPolygon(ZuQtConvert::stringToPolygonF(read("polygonfull")));
        piece->setPen(ZuQtConvert::stringToPen(read("pen")));
        piece->setBrush(ZuQtConvert::stringToBrush(read("brush")));
        // Sets m_color, which a copy of the piece takes over, and rebuilds brush and pen from the
        // brush colour.
        piece->setColor(ZuQtConvert::stringToBrush(read("brush")).color());
        piece->setTransform(ZuQtConvert::stringToTransform(read("transform")));
        piece->setZValue(read("zValue").toDouble());
        piece->setFillRule(Qt::FillRule(read("fillRule").toInt()));
        insertPiece(piece, read("index").toInt());
        piece->setStroke(stroke);
    }
    if (stroke->polygonItems().isEmpty())
        delete stroke;
    // The base setter leaves the pieces with the colours just read. The override would repaint
    // them, and m_stylus, which it needs for the alpha, is read only on the next line.
    ZuItem::setColor(ZuQtConvert::stringToColor(ZuQtConvert::readDomString(element, QStringLiteral("color"))));
    m_stylus = ZuQtConvert::readDomString(element, QStringLiteral("type")).toInt();
    importBaseXml(document, element);
}

QString ZuGraphicsStrokesGroup::exportName() { return QStringLiteral("strokesGroup"); }

QColor ZuGraphicsStrokesGroup::color() const { return ZuItem::color(); }

void ZuGraphicsStrokesGroup::setColor(const QColor &color)
{
    QColor c = color;
    // The alpha passed in is dropped: red with alpha 0 comes out opaque when m_stylus is 0 and
    // half transparent otherwise. Only the exact Qt::transparent, black with alpha 0, is kept,
    // which makes the stroke invisible.
    if (c != QColor(Qt::transparent))
        c.setAlphaF(m_stylus != 0 ? 0.5 : 1.0);
    ZuItem::setColor(c);
    for (QGraphicsItem *child : childItems()) {
        if (child->type() == kPieceType)
            if (auto *piece = dynamic_cast<ZuGraphicsPolygonItem *>(child))
                piece->setColor(c);
    }
}

void ZuGraphicsStrokesGroup::setSnaphotData(QJsonObject &record)
{
    QStringList points;
    for (ZuGraphicsPolygonItem *piece : qAsConst(m_items)) {
        if (piece)
            points.append(ZuQtConvert::pointFToString(piece->getCorrespondingPoint()));
    }
    // The list may hold null entries, so the first real piece is searched for; without one, firstY
    // is 0.
    ZuGraphicsPolygonItem *first = nullptr;
    for (ZuGraphicsPolygonItem *piece : qAsConst(m_items)) {
        if (piece) {
            first = piece;
            break;
        }
    }
    record.insert(QStringLiteral("dataid"), uuid().toString(QUuid::WithoutBraces));
    record.insert(QStringLiteral("pos"), points.join(QLatin1Char(';')));
    record.insert(QStringLiteral("zValue"), QString::number(zValue(), 'g', 6));
    record.insert(QStringLiteral("color"), ZuQtConvert::colorToString(color()));
    record.insert(QStringLiteral("type"), m_stylus);
    record.insert(QStringLiteral("width"), m_penWidth);
    record.insert(QStringLiteral("dx"), pos().x());
    record.insert(QStringLiteral("dy"), pos().y());
    // The cast cuts the fraction and does not round: 12.9 gives 12.
    record.insert(QStringLiteral("firstY"), first ? int(first->getCorrespondingPoint().y()) : 0);
}

void ZuGraphicsStrokesGroup::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Called ahead of the base handler, so the undo step starts before a change of selection or
    // position.
    if (delegate())
        delegate()->startUndoStep();
    QGraphicsItemGroup::mousePressEvent(event);
    // The base may ignore the press; accepting it afterwards keeps this item the mouse grabber, so
    // that moves and the release arrive here.
    event->accept();
    setSelected(true);
}

void ZuGraphicsStrokesGroup::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A locked stroke is not dragged, but its press and release still start and commit an undo
    // step.
    if (ZuGraphicsItem::isLocked(this))
        return;
    QGraphicsItemGroup::mouseMoveEvent(event);
    event->accept();
    setSelected(true);
}

void ZuGraphicsStrokesGroup::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (delegate())
        delegate()->commitUndoStep(0, 1);
    event->accept();
    if (delegate())
        delegate()->mouseReleaseEvent(event);
    QGraphicsItemGroup::mouseReleaseEvent(event);
}

QVariant ZuGraphicsStrokesGroup::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The delegate gets each change first and may return another value, which the base then works
    // with.
    const QVariant handled = delegate() ? delegate()->itemChange(change, value) : value;
    return QGraphicsItemGroup::itemChange(change, handled);
}
