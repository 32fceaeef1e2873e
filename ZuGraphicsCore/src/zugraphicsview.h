#pragma once
#include "zugraphicscore_global.h"

#include <QColor>
#include <QGraphicsView>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <functional>

class QUndoCommand;
class QUndoStack;
class ZuGraphicsScene;

// The widget that shows a board: an ordered list of pages (it owns those it creates), one of them
// shown, the settings new pages inherit, one undo stack shared by all pages, page thumbnails, and
// the turning of pointer, tablet, touch, gesture, wheel, key and drag-and-drop input into page and
// tool calls. Stylus numbers: 0 pen, 1 eraser, 2 highlighter, 3 select, 5 hand, 12/15/17 tool
// strokes that let presses on buttons and frames through; every other number only picks the tools.
// GUI thread only.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ZuGraphicsView(QWidget *parent = nullptr);
    ~ZuGraphicsView() override;

    // Pages
    ZuGraphicsScene *addScene(bool withUndo);
    ZuGraphicsScene *addImportScene();
    void addScene(ZuGraphicsScene *scene);
    void insertScene(int index, ZuGraphicsScene *scene);
    void setActiveScene(ZuGraphicsScene *scene, bool withUndo);
    void changeScene(int index, bool withUndo);
    void removeScene(int index, bool withUndo, bool deleteIt); // never both withUndo and deleteIt
    void moveScene(int from, int to, bool withUndo);
    void clearScenes(bool withUndo, bool deleteScenes);
    int sceneCount() const;
    QList<ZuGraphicsScene *> sceneList() const;
    int currentSceneIndex() const; // -1 when the shown scene is not in the list
    ZuGraphicsScene *zuScene() const;

    // Backgrounds and size
    void setBackColor(const QColor &color);
    QColor getBackColor() const;
    void setBackPix(const QPixmap &pixmap);
    QPixmap getBackPix() const;
    void setTextureBackPix(const QPixmap &pixmap);
    QPixmap getTextureBackPix() const;
    void setIsBackColor(bool colorBackground);
    bool getIsBackColor() const;
    void setAddBackColor(const QColor &color);
    QColor getAddBackColor() const;
    void setAddBackPix(const QPixmap &pixmap);
    QPixmap getAddBackPix() const;
    void setAddTextureBackPix(const QPixmap &pixmap);
    QPixmap getAddTextureBackPix() const;
    void setAddIsBackColor(bool colorBackground);
    bool getAddIsBackColor() const;
    void setDocumentSize(const QSize &size);
    QSize getDocumentSize() const;
    void fitDocumentSize(const QSize &size);
    void setSplitScreenLine(bool shown, const QColor &color);

    // Stylus, flags, modes. View flag 1 allows Ctrl+wheel zoom, 2 switches background painting off.
    void setStylus(int stylus);
    int getStylus() const;
    void setViewFlags(const int &flags);
    void setViewType(const int &type);
    int getViewType() const;
    void setDropEnable(bool enabled);
    void setDragEnable(bool enabled);
    QList<QGraphicsItem *> getDragItems() const;
    void setMultiselection(bool enabled);
    bool isMultipleSelectionEnabled() const;
    void setMovingItem(QGraphicsItem *item);

    // Undo
    QUndoStack *getUndoStack() const;
    void pushUndoCommand(QUndoCommand *command);
    const QUndoCommand *currentUndoCommand() const;

    // View state and zoom
    void saveViewState();
    void updateViewScaleFactor(ZuGraphicsScene *scene);
    double currentZoom() const;
    double getScale() const;

    // Pictures
    void updateCurrentIndexPixmap();
    QPixmap getThumbPixmap(int index);
    QPixmap getScenePixmap(ZuGraphicsScene *scene);
    void updateIndexs();

    // Events of other widgets fed to the view: mouse and touch only.
    void receiveEvent(QEvent *event);
    void postMouseReleaseEvent(QMouseEvent *event);

    // Milliseconds since the epoch for the palm window; tests replace it.
    void setClock(std::function<qint64()> clock);

signals:
    void sigUpdateInactiveSceneThumb(const int &index, const QPixmap &pixmap);
    void updateScenesIndexs(int count, int currentIndex);
    void scenePixmapChanged(int index, const QPixmap &pixmap);
    void scaleChanged(double scale);
    void dropPixmap(const QString &text, const QPoint &scenePos);
    void viewMouseRelease();
    void touchEnd();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ZuGraphicsViewPrivate;
    class ZuGraphicsViewPrivate *const d; // a QObject child of the view
};
