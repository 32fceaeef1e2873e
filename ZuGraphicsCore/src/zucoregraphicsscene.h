#pragma once
#include "zugraphicscore_global.h"
#include "zusavedataitem.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>

class QDomDocument;
class QDomElement;
class QUndoCommand;
class QUndoStack;
class ZuGraphicsItemDelegate;
class ZuGraphicsView;
class ZuObjectCore;

// The QGraphicsScene base of every board page: the items it will delete, the registered tools
// (not owned, called in registration order), the current stylus, visibility and modified flags
// and an undo stack. GUI thread only.
class ZUGRAPHICSCORE_EXPORT ZuCoreGraphicsScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit ZuCoreGraphicsScene(QObject *parent = nullptr);
    ~ZuCoreGraphicsScene() override;

    // Owned set, Qt scene (unless already in this one), modified.
    virtual void addItem(QGraphicsItem *item);
    // Out of the Qt scene; with deleteIt an owned item gets clearSource and is deleted.
    virtual void removeItem(QGraphicsItem *item, bool deleteIt);
    // false when the item is not owned by this scene.
    virtual bool deleteItem(QGraphicsItem *item);
    // Removes every top-level item a tool claims in one undo step; flag false also clears the tools.
    virtual void clearItems(bool flag);
    virtual void addObject(ZuObjectCore *tool);
    virtual void removeObject(ZuObjectCore *tool);
    virtual void itemChanged(QGraphicsItem *item, QGraphicsItem::GraphicsItemChange change, const QVariant &value);
    virtual void remoteRemoveItem(QGraphicsItem *item);
    virtual void deselectAllItems();
    // Pointer input reaches the tools whose supported stylus list holds the current stylus.
    // All return true whatever the tools answer.
    virtual bool inputDevicePress(int touchId, const QPointF &scenePos, const double &pressure);
    virtual bool inputDevicePress(const QPointF &scenePos, const double &pressure);
    virtual bool inputDeviceMove(int touchId, const QPointF &scenePos, const double &pressure);
    virtual bool inputDeviceMove(const QPointF &scenePos, const double &pressure);
    virtual bool inputDeviceRelease(int touchId);
    virtual bool inputDeviceRelease();
    virtual void updateSelectionFrame();
    virtual void exportScene(QList<ZuSaveDataItem> &out, const QString &text);
    virtual void exportXmlScene(QDomDocument *document, QDomElement *parent, const QString &text);
    virtual void importXmlScene(QDomDocument *document, QDomElement *parent, const QString &text);
    virtual void importScene(const QList<ZuSaveDataItem> &records, const QString &text);
    virtual ZuGraphicsItemDelegate *getItemDelegate(QGraphicsItem *item);
    virtual void setStylus(int stylus);
    virtual void setEraseArea(const QRectF &area);
    virtual void setEndErase();
    // Paints items last first, so a list ordered top item first is painted bottom up.
    virtual void drawItemsToPainter(QPainter *painter, const QList<QGraphicsItem *> &items);

    void addItemToDeletion(QGraphicsItem *item);
    void removeItemFromDeletion(QGraphicsItem *item);
    void deselectAllItemsExcept(QGraphicsItem *item);
    bool isModified() const;
    void setIsModified(bool modified);
    bool getIsVisible() const;
    void setIsVisible(bool visible);
    QList<ZuObjectCore *> objectList() const;
    int stylus() const;

    void setUndoStack(QUndoStack *stack); // the old stack is not deleted
    QUndoStack *undoStack() const;
    void pushUndoCommand(QUndoCommand *command); // runs the command's redo, as QUndoStack::push does
    void setView(ZuGraphicsView *view);
    ZuGraphicsView *getView() const;

private:
    class ZuCoreGraphicsScenePrivate *const d; // a QObject child of the scene
};

// Geometry helpers and ruler constants.
class ZUGRAPHICSCORE_EXPORT ZuGeometryUtils
{
public:
    static const int centimeterGraduationHeight;
    static const int halfCentimeterGraduationHeight;
    static const int millimeterGraduationHeight;
    static const int millimetersPerCentimeter;
    static const int millimetersPerHalfCentimeter;
    static const float inchSize;

    // Clamps into [x, x + width] and [y, y + height].
    static QPoint pointConstrainedInRect(QPoint point, QRect rect);
    static QPointF pointConstrainedInRect(QPointF point, QRectF rect);
};
