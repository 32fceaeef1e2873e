#pragma once
#include "zupenbase_global.h"

#include <zugraphicsitem.h>
#include <zuitem.h>

#include <QGraphicsItemGroup>
#include <QJsonObject>
#include <QObject>

class ZuGraphicsPolygonItem;

// The board item of one pen or highlighter stroke (type 65550): its pieces are item children and
// die with it. Whoever fills a group keeps `items` and the children in step. GUI thread only.
class ZUPENBASE_EXPORT ZuGraphicsStrokesGroup : public QObject,
                                                public QGraphicsItemGroup,
                                                public ZuItem,
                                                public ZuGraphicsItem
{
    Q_OBJECT
public:
    static constexpr int kType = 65550;

    explicit ZuGraphicsStrokesGroup(
        const QColor &color = QColor(255, 255, 255), int stylus = 0, QGraphicsItem *parent = nullptr);
    ~ZuGraphicsStrokesGroup() override;

    QList<ZuGraphicsPolygonItem *> &items();
    void setItems(const QList<ZuGraphicsPolygonItem *> &items);
    int penWidth() const;
    void setPenWidth(int width);
    int stylus() const;

    int type() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setUuid(const QUuid &uuid) override;
    ZuItem *deepCopy() const override;
    void copyItemParameters(ZuItem *target) const override;
    void importItem(const QVariantMap &map) override;
    QVariantMap exportItem() override;
    void exportItemXml(QDomDocument *document, QDomElement *element, const QString &text) override;
    void importItemXml(QDomDocument *document, QDomElement *element, const QString &text) override;
    QString exportName() override;
    QColor color() const override;
    void setColor(const QColor &color) override; // pen opaque, highlighter alpha 0.5, pieces recoloured

    // Fills the snapshot record; other keys of the object stay.
    void setSnaphotData(QJsonObject &record);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void insertPiece(ZuGraphicsPolygonItem *piece, int index);

    QList<ZuGraphicsPolygonItem *> m_items;
    int m_penWidth = 2;
    int m_stylus = 0;
};
