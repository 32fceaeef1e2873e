#pragma once
#include "zugraphicscore_global.h"

#include <QColor>
#include <QFlags>
#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>
#include <QSizeF>

#include <memory>

class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class QGraphicsView;
class QKeyEvent;
class QMimeData;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class ZuDelegateButton;
class ZuGraphicsDelegateFrame;
class ZuGraphicsScene;
class ZuItem;

// What an item may do. Only these bits have an effect.
enum ZuGraphicsFlag {
    ZuFlippableH = 0x1,     // either flip bit writes role 6 (flippable)
    ZuFlippableV = 0x2,
    ZuRotatable = 0x4,      // role 7; the frame gets its rotation handle
    ZuResizableEdges = 0x8, // the frame shows edge and corner handles
    ZuResizableCorners = 0x10,
    ZuCopyable = 0x20,      // a copy check button
    ZuZOrderable = 0x80,    // a to-top button
    ZuKeepAspectRatio = 0x400,
    ZuDeletable = 0x1000    // a delete button
};
Q_DECLARE_FLAGS(ZuGraphicsFlags, ZuGraphicsFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ZuGraphicsFlags)

// Per-item controller owned by its item (ZuGraphicsItem): flags, commands through the page
// (remove, lock, show/hide, duplicate, copy marking, z-order, colour) and one undo step per
// interactive edit. Selection, copy marking, duplication, z-order and the page lookup use the
// delegated item (the group parent, type 65554, of a grouped item); lock, show/hide, removal and
// undo snapshots use the item itself. GUI thread only.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsItemDelegate : public QObject
{
    Q_OBJECT
public:
    ZuGraphicsItemDelegate(QGraphicsItem *item, QObject *parent = nullptr, int flags = 0);
    ~ZuGraphicsItemDelegate() override;

    virtual void createControls();
    virtual void freeControls();
    virtual void showControls();
    virtual bool controlsExist() const;
    // true: the delegate consumed the event.
    virtual bool mousePressEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseMoveEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event);
    virtual bool wheelEvent(QGraphicsSceneWheelEvent *event);
    virtual void hoverEnterEvent(QGraphicsSceneHoverEvent *event);
    virtual void hoverLeaveEvent(QGraphicsSceneHoverEvent *event);
    virtual bool keyPressEvent(QKeyEvent *event);
    virtual bool keyReleaseEvent(QKeyEvent *event);
    // Called by the item for every Qt item change; returns value unchanged.
    virtual QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value);
    virtual ZuGraphicsScene *castZuGraphicsScene();
    virtual void postpaint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget);
    virtual void positionHandles();
    virtual void startUndoStep();
    // Pushes one transform step when position, transform, z value or (resizable) size changed.
    virtual void commitUndoStep(const int &first, const int &second);
    virtual void update();
    virtual void showToolBar(bool show);

public slots:
    virtual void remove(bool withUndo, bool fromRemote);
    virtual void showHide(bool show);
    virtual void lock(bool locked);
    virtual void duplicate();
    virtual void setColor(const QColor &color);
    virtual QColor color();

public:
    virtual void buildButtons();
    virtual void freeButtons();

    QGraphicsItem *delegated() const;
    ZuItem *zuItem() const;
    ZuGraphicsDelegateFrame *frame() const;
    QList<ZuDelegateButton *> buttons() const;
    void addButton(ZuDelegateButton *button);

    void setZuFlags(int flags);
    void setZuFlag(int flags, bool on);
    bool testZuFlags(int flags) const;
    int zuflags() const;
    void setMinSize(const QSizeF &size);
    QSizeF getMinSize() const;
    double antiScaleRatio() const;
    void setIsCanTransformUndo(bool enabled);
    bool isCanTransformUndo() const;
    bool isLocked() const;
    void setLocked(bool locked); // role 1 of the item only
    bool getCopyChecked() const;
    void setMimeData(QMimeData *data); // handed to the next drag, which takes it
    QMimeData *mimeData() const;
    void setDragPixmap(const QPixmap &pixmap);
    QGraphicsView *viewPort() const;
    void setZOrderButtonsVisible(bool visible);
    // Placement of the frame, its buttons and its bottom tool bar round the item.
    void updateFrame();
    void updateButtons(bool show);
    void updateBottomToolBarPosition();

public slots:
    void remove(bool withUndo = true);
    void setCopyChecked(bool checked);
    void increaseZLevelUp();
    void increaseZLevelDown();
    void increaseZlevelTop();
    void increaseZlevelBottom();
    void onZoomChanged();
    QGraphicsItem *copyItem();
    QGraphicsItem *duplicateItem();

signals:
    void showOnDisplayChanged(bool shown);
    void lockChanged(bool locked);
    void removeItem();

private:
    void changeZLevel(int destination);
    std::unique_ptr<class ZuGraphicsItemDelegatePrivate> const d;
};
