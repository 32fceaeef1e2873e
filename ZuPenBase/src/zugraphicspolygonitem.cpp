/*
 * Draws one stretch of a stroke as a filled polygon and ties it to the stroke object it shares
 * with its sibling pieces. Both constructors go through init, which gives the piece a fresh uuid
 * and a white fill. setStroke enters the piece in the stroke's list, and clearStroke takes it out
 * again, also on destruction. A deep copy gets geometry and colour but no stroke, so the caller
 * has to attach one.
 */
#include "zugraphicspolygonitem.h"

#include "zugraphicsstroke.h"
#include "zustrokeoutline.h"

#include <zucoregraphicsscene.h>

#include <QBrush>
#include <QPainter>
#include <QPen>

ZuGraphicsPolygonItem::ZuGraphicsPolygonItem(const QPolygonF &polygon, QGraphicsItem *parent)
    : QGraphicsPolygonItem(polygon, parent)
{
    init();
}

ZuGraphicsPolygonItem::ZuGraphicsPolygonItem(
    const QLineF &line, double startWidth, double endWidth, QGraphicsItem *parent)
    : QGraphicsPolygonItem(capsulePolygon(line, startWidth, endWidth), parent)
{
    init();
}

void ZuGraphicsPolygonItem::init()
{
    setAcceptTouchEvents(true);
    // Winding fill keeps areas solid where the outline overlaps itself in one direction; the
    // odd-even rule could leave holes there.
    setFillRule(Qt::WindingFill);
    setData(4, 2);
    setUuid(QUuid::createUuid());
    setColor(QColor(255, 255, 255, 255));
    setPen(Qt::NoPen);
}

ZuGraphicsPolygonItem::~ZuGraphicsPolygonItem() { clearStroke(); }

void ZuGraphicsPolygonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->save();
    QGraphicsPolygonItem::paint(painter, option, widget);
    painter->restore();
}

void ZuGraphicsPolygonItem::setUuid(const QUuid &uuid)
{
    ZuItem::setUuid(uuid);
    setData(5, uuid);
}

ZuItem *ZuGraphicsPolygonItem::deepCopy() const
{
    auto *copy = new ZuGraphicsPolygonItem(polygon(), nullptr);
    copyItemParameters(copy);
    return copy;
}

void ZuGraphicsPolygonItem::copyItemParameters(ZuItem *target) const
{
    auto *piece = dynamic_cast<ZuGraphicsPolygonItem *>(target);
    if (!piece)
        return;
    piece->setColor(m_color);
    piece->m_strokesGroup = m_strokesGroup;
    piece->clearStroke();
    piece->setZValue(zValue());
    // The copy has no parent, so it takes the scene transform to stand where the source stands.
    // The group's deepCopy resets its own placement first so that it is not included here.
    piece->setTransform(sceneTransform());
    piece->m_fullPolygon = m_fullPolygon;
    piece->setData(0, data(0));
}

ZuCoreGraphicsScene *ZuGraphicsPolygonItem::scene()
{
    return qobject_cast<ZuCoreGraphicsScene *>(QGraphicsPolygonItem::scene());
}

QColor ZuGraphicsPolygonItem::color() const { return m_color; }

void ZuGraphicsPolygonItem::setColor(const QColor &color)
{
    m_color = color;
    setBrush(QBrush(color));
    setPen(Qt::NoPen);
    // Alpha 0.5 gives a rim alpha of 0.5 / 30, about 0.017, and 0.9 gives 0.45; an opaque colour
    // keeps no pen.
    const double a = color.alphaF();
    if (a >= 1.0)
        return;
    // A translucent piece gets a faint rim so that the seams between pieces do not show.
    const double rim = a < 0.2 ? a / 5 : a < 0.6 ? a / 30 : a < 0.8 ? a / 5 : a * 0.5;
    QColor outline = color;
    outline.setAlphaF(rim);
    setPen(QPen(outline));
}

ZuGraphicsStroke *ZuGraphicsPolygonItem::stroke() const { return m_stroke; }

void ZuGraphicsPolygonItem::setStroke(ZuGraphicsStroke *stroke)
{
    if (!stroke)
        return;
    clearStroke();
    m_stroke = stroke;
    m_stroke->addPolygonItem(this);
}

void ZuGraphicsPolygonItem::clearStroke()
{
    if (!m_stroke)
        return;
    // The piece must leave the list before the test, or the list would never be empty and the
    // stroke never deleted.
    m_stroke->removePolygonItem(this);
    if (m_stroke->polygonItems().isEmpty())
        delete m_stroke;
    m_stroke = nullptr;
}

ZuGraphicsStrokesGroup *ZuGraphicsPolygonItem::strokesGroup() const { return m_strokesGroup; }

void ZuGraphicsPolygonItem::setStrokesGroup(ZuGraphicsStrokesGroup *group) { m_strokesGroup = group; }

QPolygonF ZuGraphicsPolygonItem::fullPolygon() const { return m_fullPolygon; }

void ZuGraphicsPolygonItem::setFullPolygon(const QPolygonF &polygon) { m_fullPolygon = polygon; }

QPointF ZuGraphicsPolygonItem::getCorrespondingPoint() const { return m_correspondingPoint; }

void ZuGraphicsPolygonItem::setCorrespondingPoint(const QPointF &point) { m_correspondingPoint = point; }
