#pragma once
#include "zugraphicscore_global.h"

#include <QGraphicsItem>
#include <QSizeF>
#include <QTransform>
#include <QUuid>
#include <QVariantMap>

#include <memory>

class QDomDocument;
class QDomElement;
class ZuGraphicsItemDelegate;

// Z-layer types kept in item data role 4 (see ZuZLayerController for their bands).
struct ZUGRAPHICSCORE_EXPORT itemLayerType
{
    enum Enum {
        NoLayer = 0,
        Layer1 = 1,
        PictureLayer = 2,
        StrokeLayer = 3,
        ItemFrameLayer = 4,
        Layer5 = 5,
        FrameToolBarLayer = 6,
        Layer7 = 7,
        Layer8 = 8,
        Layer9 = 9,
        Layer10 = 10,
        Layer11 = 11,
        SelectionFrameLayer = 12
    };
};

struct ZUGRAPHICSCORE_EXPORT ZuItemLayerType
{
};

// Mix-in of QGraphicsItem-based board items. Item data roles shared by the board libraries:
//   0 display state (-1000 shown, 2000 hidden)   1 locked            3 assigned z value
//   4 z-layer type                               5 own uuid (text)   6 flippable   7 rotatable
//   8 picture item   10 can select   11 takes mouse input   12 may join a multi-selection
//   13 movable while selected   14 movable while not selected   15 copy when dragged
//   16 fresh drag copy   17 never drag-copy   356 position before a base undo command took it off
// Item types: 65538 picture, 65540 delegate button, 65542/65543 material items, 65550 strokes
// group, 65554 group (children are handled through it), 65570 SVG, 65572 container, 70002 item
// frame, 70003 selection frame.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsItem
{
public:
    ZuGraphicsItem();
    virtual ~ZuGraphicsItem(); // deletes the delegate
    ZuGraphicsItem(const ZuGraphicsItem &) = delete;
    ZuGraphicsItem &operator=(const ZuGraphicsItem &) = delete;

    virtual int type() const = 0;
    virtual void setZuTransform(const QTransform &transform, bool combine = false);
    virtual void startMousePressed();
    virtual void stopMousePressed();
    virtual void clearSource();                   // called by the core scene just before deletion
    virtual void sceneVisibleChanged(bool visible);

    ZuGraphicsItemDelegate *delegate() const;
    void remove(bool withUndo);

    static bool isLocked(QGraphicsItem *item);
    static bool isFlippable(QGraphicsItem *item);
    static bool isRotatable(QGraphicsItem *item);
    static bool isCanSelect(QGraphicsItem *item);
    static bool isCanMouse(QGraphicsItem *item);
    static bool isCanSelectedMove(QGraphicsItem *item);
    static bool isCanNoSelectedMove(QGraphicsItem *item);
    static bool isMultipleSelected(QGraphicsItem *item);
    static void assignZValue(QGraphicsItem *item, double z); // live z value and role 3 together
    static QUuid getOwnUuid(QGraphicsItem *item);

protected:
    void setDelegate(ZuGraphicsItemDelegate *delegate); // takes ownership

    // Common attributes: "zValue", "transform", "pos", "movable", "selectable", "layerType",
    // "locked", all as text.
    QVariantMap getBaseExportData();
    void importBaseData(const QVariantMap &map);
    void exportBaseXml(QDomDocument *document, QDomElement *element);
    void importBaseXml(QDomDocument *document, QDomElement *element);

private:
    QGraphicsItem *graphicsItem();
    std::unique_ptr<class ZuGraphicsItemPrivate> const d;
};

// Mix-in of items that their frame can resize.
class ZUGRAPHICSCORE_EXPORT ZuResizableGraphicsItem
{
public:
    virtual ~ZuResizableGraphicsItem();
    virtual void resize(double width, double height) = 0;
    virtual void resize(const QSizeF &size);
    virtual QSizeF size() const = 0;
};
