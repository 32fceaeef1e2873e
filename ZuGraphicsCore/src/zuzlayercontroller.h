#pragma once
#include "zugraphicscore_global.h"
#include "zugraphicsitem.h"

#include <QObject>

#include <memory>

class QGraphicsScene;

// Fixed z bands, one per item layer type (data role 4). Hands out increasing z values inside a
// band and moves an item within the items of its own band. Works on the stored z value of role 3.
// Failures return errorNum() and write a debug message; nothing throws. One per page.
class ZUGRAPHICSCORE_EXPORT ZuZLayerController : public QObject
{
    Q_OBJECT
public:
    enum moveDestination { up = 0, down = 1, top = 2, bottom = 3 };

    explicit ZuZLayerController(QGraphicsScene *scene);
    ~ZuZLayerController() override;

    static double errorNum(); // -20000001
    bool validLayerType(itemLayerType::Enum layer) const;
    double getBottomLimit(itemLayerType::Enum layer) const; // 0 for an unknown layer
    double getTopLimit(itemLayerType::Enum layer) const;
    static itemLayerType::Enum typeForData(QGraphicsItem *item);
    static void setLayerType(QGraphicsItem *item, itemLayerType::Enum layer);
    double generateZLevel(itemLayerType::Enum layer);
    double generateZLevel(QGraphicsItem *item);
    void shiftStoredZValue(QGraphicsItem *item, double z); // raises the band's last value to z
    bool zLevelAvailable(double z) const; // false when a fast-access item of the page has this z
    double changeZLevelTo(QGraphicsItem *item, moveDestination destination);

private:
    std::unique_ptr<class ZuZLayerControllerPrivate> const d;
};
