#pragma once
#include "zupenbase_global.h"

#include <zuitem.h>

#include <QGraphicsPolygonItem>

class ZuGraphicsStroke;
class ZuGraphicsStrokesGroup;

// One short stretch of a stroke. Keeps the Qt type of a plain polygon item (5), by which the other
// stroke classes find pieces. Shares its ZuGraphicsStroke with the other pieces of the stroke and
// deletes it when it leaves it last. A piece is exported only through its group.
class ZUPENBASE_EXPORT ZuGraphicsPolygonItem : public QGraphicsPolygonItem, public ZuItem
{
public:
    explicit ZuGraphicsPolygonItem(const QPolygonF &polygon, QGraphicsItem *parent = nullptr);
    ZuGraphicsPolygonItem(const QLineF &line, double startWidth, double endWidth, QGraphicsItem *parent = nullptr);
    ~ZuGraphicsPolygonItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setUuid(const QUuid &uuid) override;
    ZuItem *deepCopy() const override;
    void copyItemParameters(ZuItem *target) const override;
    ZuCoreGraphicsScene *scene() override;
    QColor color() const override;
    void setColor(const QColor &color) override; // solid brush, thin outline when translucent

    ZuGraphicsStroke *stroke() const;
    void setStroke(ZuGraphicsStroke *stroke); // null is ignored
    ZuGraphicsStrokesGroup *strokesGroup() const;
    void setStrokesGroup(ZuGraphicsStrokesGroup *group);
    QPolygonF fullPolygon() const;
    void setFullPolygon(const QPolygonF &polygon);
    QPointF getCorrespondingPoint() const;
    void setCorrespondingPoint(const QPointF &point);

private:
    void init();
    void clearStroke();

    ZuGraphicsStrokesGroup *m_strokesGroup = nullptr;
    ZuGraphicsStroke *m_stroke = nullptr;
    QColor m_color;
    QPolygonF m_fullPolygon;
    QPointF m_correspondingPoint;
};
