/*
 * Implements the page, a graphics scene that keeps its own record of its items. Adding and
 * removing shift an item between a fast-access list and a list of removed items, which the page
 * owns until they are added again or it is destroyed. Z values come from a layer controller, and
 * z-order moves and duplicates can push undo commands. Showing the selection is left to the
 * registered tools first, with a shared selection frame as the fallback. The page also holds the
 * paste menu, the background and the view state.
 */
#include "zugraphicsscene.h"
#include "private/zugraphicsscene_p.h"
#include "private/zuitemroles_p.h"
#include "zugraphicsbaseitemundocommand.h"
#include "zugraphicsitem.h"
#include "zugraphicsitemdelegate.h"
#include "zugraphicsitemzlevelundocommand.h"
#include "zuobjectcore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace {

constexpr double kStageCurtainZ = 1010001;

// Works from the deepest descendants upwards and leaves the item passed in as it is.
void unselectDescendants(QGraphicsItem *item)
{
    const QList<QGraphicsItem *> children = item->childItems();
    for (QGraphicsItem *child : children) {
        unselectDescendants(child);
        if (child->isSelected())
            child->setSelected(false);
    }
}

} // namespace

// A QObject child of the page, yet ~ZuGraphicsScene() deletes it explicitly. That detaches it from
// its parent, so Qt does not delete it again with the remaining children.
ZuGraphicsScenePrivate::ZuGraphicsScenePrivate(ZuGraphicsScene *page) : QObject(page), page(page)
{
    zLayers = new ZuZLayerController(page);
}

ZuGraphicsScenePrivate::~ZuGraphicsScenePrivate()
{
    qDeleteAll(removedItems);
    // The menu was created without a parent widget, so nothing else deletes it.
    delete pasteMenu;
    delete zLayers;
}

void ZuGraphicsScenePrivate::buildPasteMenu()
{
    pasteMenu = new QMenu();
    pasteMenu->setWindowFlags(pasteMenu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    pasteMenu->setAttribute(Qt::WA_TranslucentBackground);
    pasteMenu->setStyleSheet(QStringLiteral(
        " QMenu{background-color: #ffffff;border: 1px solid #26000000;border-radius: 5px; margin: 10px;}"
        "QMenu::item {background-color: transparent; color: #666666;font-size:16px;height:40px;"
        "padding-left:20px;padding-right:20px;}"
        "QMenu::item:selected { background-color: #DE6F6F;color: #ffffff;border-radius: 5px;}"
        "QMenu::item:disabled{background-color: transparent;color: #c0c0c0;}"));
    pasteAction = pasteMenu->addAction(ZuGraphicsScene::tr("Paste"));
    pasteAction->setShortcut(QKeySequence::Paste);
    // Using this object as context ends the connection when it is destroyed.
    QObject::connect(pasteAction, &QAction::triggered, this, [this] { paste(); });
    pasteMenu->installEventFilter(this);
}

bool ZuGraphicsScenePrivate::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends LanguageChange to widgets when a translator is installed or removed. The text was
    // translated once at creation and would otherwise stay in the old language.
    if (watched == pasteMenu && event->type() == QEvent::LanguageChange)
        pasteAction->setText(ZuGraphicsScene::tr("Paste"));
    return QObject::eventFilter(watched, event);
}

// Offers the clipboard to the tools in objectList() order, trying each tool's formats in the order
// it lists them. The first match pastes and ends the search, so one paste reaches at most one
// tool.
void ZuGraphicsScenePrivate::paste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    // Whoever opens the menu has to set this property beforehand; if it is unset the paste
    // position is (0, 0).
    const QPointF at = pasteMenu->property("posF").toPointF();
    const QList<ZuObjectCore *> tools = page->objectList();
    for (ZuObjectCore *tool : tools) {
        const QStringList formats = tool->surportPasteTypeList();
        for (const QString &format : formats) {
            if (data->hasFormat(format)) {
                tool->pasteItem(data, at);
                return;
            }
        }
    }
}

ZuGraphicsScene::SceneViewState::SceneViewState() = default;

ZuGraphicsScene::SceneViewState::SceneViewState(double zoomFactor, int horizontalPosition, int verticalPostition,
                                                QPointF lastSceneCenter, QRectF viewSceneRect)
    : m_lastSceneCenter(lastSceneCenter), m_zoomFactor(zoomFactor), m_horizontalPosition(horizontalPosition),
      m_verticalPostition(verticalPostition), m_viewSceneRect(viewSceneRect)
{
}

QPointF ZuGraphicsScene::SceneViewState::lastSceneCenter() const { return m_lastSceneCenter; }
void ZuGraphicsScene::SceneViewState::setLastSceneCenter(const QPointF &center) { m_lastSceneCenter = center; }
double ZuGraphicsScene::SceneViewState::zoomFactor() const { return m_zoomFactor; }
void ZuGraphicsScene::SceneViewState::setZoomFactor(double factor) { m_zoomFactor = factor; }
int ZuGraphicsScene::SceneViewState::horizontalPosition() const { return m_horizontalPosition; }
void ZuGraphicsScene::SceneViewState::setHorizontalPosition(int position) { m_horizontalPosition = position; }
int ZuGraphicsScene::SceneViewState::verticalPostition() const { return m_verticalPostition; }
void ZuGraphicsScene::SceneViewState::setVerticalPostition(int position) { m_verticalPostition = position; }
QRectF ZuGraphicsScene::SceneViewState::getViewSceneRect() const { return m_viewSceneRect; }
void ZuGraphicsScene::SceneViewState::setViewSceneRect(const QRectF &rect) { m_viewSceneRect = rect; }

ZuGraphicsScene::ZuGraphicsScene(QObject *parent) : ZuCoreGraphicsScene(parent), d(new ZuGraphicsScenePrivate(this))
{
    setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    setUuid(QUuid::createUuid());
    d->buildPasteMenu();
}

ZuGraphicsScene::~ZuGraphicsScene()
{
    // Before Qt's scene tears down: removed items are in no scene and would outlive it otherwise.
    delete d;
}

// Puts the item in the scene, settles its z value and moves it into the page's records. Null is
// ignored.
void ZuGraphicsScene::addItem(QGraphicsItem *item)
{
    if (!item)
        return;
    ZuCoreGraphicsScene::addItem(item);
    const double z = item->zValue();
    // A z value of 0 or errorNum() counts as not assigned. Such an item, or one whose level the
    // controller does not report as available, gets a newly generated level; any other keeps its
    // value, which is passed to the controller.
    if (z != 0 && z != ZuZLayerController::errorNum() && d->zLayers->zLevelAvailable(z))
        d->zLayers->shiftStoredZValue(item, z);
    else
        ZuGraphicsItem::assignZValue(item, d->zLayers->generateZLevel(item));
    // The scene owns the item again, so the list that the private destructor deletes must let go
    // of it.
    d->removedItems.removeAll(item);
    // The set holds the same items as the list, which spares a first-time add the linear search of
    // removeAll().
    if (d->fastAccessSet.contains(item))
        d->fastAccessItems.removeAll(item); // an item arrives once; a re-add moves it to the end
    else
        d->fastAccessSet.insert(item);
    d->fastAccessItems.append(item);
}

// With dropIt false the page takes ownership and deletes the item at its own destruction unless it
// is added again. With dropIt true the page keeps no record of it, and its deletion is up to the
// caller.
void ZuGraphicsScene::removeItem(QGraphicsItem *item, bool dropIt)
{
    if (!item)
        return;
    // The selected flag is stored in the item, so an item removed while selected would come back
    // selected when added again.
    item->setSelected(false);
    // Children have selected flags of their own, which deselecting the container need not clear.
    if (item->type() == ZuItemType::Container)
        unselectDescendants(item);
    ZuCoreGraphicsScene::removeItem(item, false);
    if (d->fastAccessSet.remove(item))
        d->fastAccessItems.removeAll(item);
    // An item may be listed only once, because the private destructor deletes each entry and a
    // duplicate would be deleted twice.
    if (dropIt)
        d->removedItems.removeAll(item);
    else if (!d->removedItems.contains(item))
        d->removedItems.append(item);
}

double ZuGraphicsScene::changeZLevelTo(QGraphicsItem *item, ZuZLayerController::moveDestination destination,
                                       bool withUndo)
{
    if (!item)
        return ZuZLayerController::errorNum();
    // Has to be read before the move; the undo command later derives its step count from this
    // value.
    const double oldZ = item->data(ZuRole::AssignedZ).toDouble();
    const double result = d->zLayers->changeZLevelTo(item, destination);
    // The command is pushed after the move and therefore skips its first redo().
    if (withUndo)
        pushUndoCommand(new ZuGraphicsItemZLevelUndoCommand(this, item, oldZ, destination));
    return result;
}

void ZuGraphicsScene::notifyZChanged(QGraphicsItem *item, double z)
{
    d->zLayers->shiftStoredZValue(item, z);
}

// Takes a new level from PictureLayer whatever the item's own type is.
void ZuGraphicsScene::setSelectedZLevel(QGraphicsItem *item)
{
    if (item)
        item->setZValue(d->zLayers->generateZLevel(itemLayerType::PictureLayer));
}

// Adds a copy without an undo step, which the caller pushes separately with
// multipleDuplicateItemPushUndoStack(). The result is null if the copy is not a graphics item.
QGraphicsItem *ZuGraphicsScene::multipleDuplicateItem(ZuItem *item)
{
    if (!item)
        return nullptr;
    ZuItem *copy = item->deepCopy();
    // A ZuItem need not be a graphics item: the page is one too, and its deepCopy() returns
    // another page. Such a copy is deleted here, as nothing else would own it.
    QGraphicsItem *copyItem = dynamic_cast<QGraphicsItem *>(copy);
    if (!copyItem) {
        delete copy;
        return nullptr;
    }
    addItem(copyItem);
    if (QGraphicsItem *original = dynamic_cast<QGraphicsItem *>(item))
        copyItem->setPos(original->pos());
    return copyItem;
}

void ZuGraphicsScene::multipleDuplicateItemPushUndoStack(QGraphicsItem *copy)
{
    if (copy)
        pushUndoCommand(new ZuGraphicsBaseItemUndoCommand(this, nullptr, copy));
}

ZuGraphicsItem *ZuGraphicsScene::duplicateItem(ZuItem *item)
{
    QGraphicsItem *copy = multipleDuplicateItem(item);
    ZuGraphicsItem *zuCopy = dynamic_cast<ZuGraphicsItem *>(copy);
    if (zuCopy)
        multipleDuplicateItemPushUndoStack(copy);
    return zuCopy;
}

QGraphicsItem *ZuGraphicsScene::frame() const
{
    return d->selectionFrame;
}

// Returns a copy, so callers can add or remove items while walking through it.
QList<QGraphicsItem *> ZuGraphicsScene::getFastAccessItems() const
{
    return d->fastAccessItems;
}

QList<QGraphicsItem *> ZuGraphicsScene::getRemoveItems() const
{
    return d->removedItems;
}

void ZuGraphicsScene::deselectAllItems()
{
    // Deselecting changes the scene's selection, so the loop runs over a copy taken beforehand.
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        item->clearFocus();
        item->setSelected(false);
        if (d->selectionFrame)
            d->selectionFrame->setEnclosedItems({});
    }
    // Runs even with an empty selection, so tool frames are hidden in that case too.
    const QList<ZuObjectCore *> tools = objectList();
    for (ZuObjectCore *tool : tools)
        tool->hideFrameItems();
}

bool ZuGraphicsScene::inputDeviceRelease()
{
    ZuCoreGraphicsScene::inputDeviceRelease();
    if (stylus() == 3) { // the page's own frame steps follow the tools' release
        // Creates the selection frame if there is none yet, so it must come before the pointer is
        // used on the next line.
        updateSelectionFrame();
        d->selectionFrame->checkContainsCopyItems(selectedItems());
    }
    return true;
}

// Hides the frames first, then picks by selection size. With no item they stay hidden. With one,
// the first tool that lists its type shows a frame. With several, tools that list all their types
// are asked; if none takes them, for instance because two selected types belong to different
// tools, the page's shared frame encloses them.
void ZuGraphicsScene::updateSelectionFrame()
{
    if (!d->selectionFrame) {
        d->selectionFrame = new ZuSelectionFrame;
        // Going through addItem() also gives the frame a z value and an entry in the fast-access
        // list.
        addItem(d->selectionFrame);
    }
    const QList<QGraphicsItem *> selected = selectedItems();
    const QList<ZuObjectCore *> tools = objectList();
    // Must precede the empty check, or a frame would remain visible after the last item is
    // deselected.
    d->selectionFrame->hideFrameItems();
    for (ZuObjectCore *tool : tools)
        tool->hideFrameItems();
    if (selected.isEmpty())
        return;
    if (selected.size() == 1) {
        QGraphicsItem *item = selected.first();
        // An item whose type no tool lists gets no frame, since the shared frame serves only
        // larger selections.
        for (ZuObjectCore *tool : tools) {
            if (tool->itemTypeList().contains(item->type())) {
                tool->showFrame(item);
                break;
            }
        }
        return;
    }
    bool taken = false;
    for (ZuObjectCore *tool : tools) {
        const QList<int> types = tool->itemTypeList();
        const bool takesAll = std::all_of(selected.cbegin(), selected.cend(),
                                          [&types](QGraphicsItem *item) { return types.contains(item->type()); });
        // The loop does not stop at a match, so more than one tool can show its frame. A tool that
        // answers true to isMainShowFrames() is passed over, which leaves the selection to the
        // others or to the shared frame.
        if (takesAll && !tool->isMainShowFrames()) {
            tool->showFrameItems(selected);
            taken = true;
        }
    }
    if (!taken) {
        d->selectionFrame->show();
        d->selectionFrame->setEnclosedItems(selected);
    }
}

void ZuGraphicsScene::keyPressEvent(QKeyEvent *event)
{
    // The base class comes first so that the focused item receives the key before any removal.
    QGraphicsScene::keyPressEvent(event);
    if (event->key() != Qt::Key_Delete)
        return;
    // Removing items alters the selection, hence the copy. Selected items that are not a
    // ZuGraphicsItem, or have no delegate, are left alone.
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        ZuGraphicsItem *zuItem = dynamic_cast<ZuGraphicsItem *>(item);
        if (zuItem && zuItem->delegate())
            zuItem->delegate()->remove(true);
    }
    // The count dates from before the removal, so a frame drawn round several items is brought up
    // to date once they are gone.
    if (selected.size() >= 2)
        updateSelectionFrame();
}

void ZuGraphicsScene::setBackColor(const QColor &color) { d->backColor = color; }
QColor ZuGraphicsScene::getBackColor() const { return d->backColor; }
void ZuGraphicsScene::setBackPix(const QPixmap &pixmap) { d->backPix = pixmap; }
QPixmap ZuGraphicsScene::getBackPix() const { return d->backPix; }
void ZuGraphicsScene::setIsBackColor(bool colorBackground) { d->isBackColor = colorBackground; }
bool ZuGraphicsScene::getIsBackColor() const { return d->isBackColor; }
void ZuGraphicsScene::setTextureBackPix(const QPixmap &pixmap) { d->texturePix = pixmap; }
QPixmap ZuGraphicsScene::getTextureBackPix() const { return d->texturePix; }
void ZuGraphicsScene::setNominalSize(const QSize &size) { d->nominalSize = size; }
QSize ZuGraphicsScene::getNominalSize() const { return d->nominalSize; }

// Starts from the nominal size centred on the origin, grows to take in the visible items, then
// widens or heightens to the wanted width-to-height ratio. It only enlarges, so no visible item is
// cut off. An aspect of 0 or less skips the last step.
QRectF ZuGraphicsScene::normalizedSceneRect(double aspect) const
{
    const int w = d->nominalSize.width();
    const int h = d->nominalSize.height();
    // The halves use integer division: a width of 1921 gives a left edge of -960 and a right edge
    // of 961.
    QRectF rect(-(w / 2), -(h / 2), w, h);
    for (QGraphicsItem *item : qAsConst(d->fastAccessItems)) {
        if (item->isVisible())
            rect = rect.united(item->sceneBoundingRect());
    }
    if (aspect > 0 && rect.height() > 0) {
        const double ratio = rect.width() / rect.height();
        // Too wide, so the height grows equally above and below. A 1920 x 1080 rectangle at (-960,
        // -540) with aspect 4/3 needs height 1440, which moves the top to -720 and the bottom to
        // 720.
        if (aspect < ratio) {
            const double height = rect.width() / aspect;
            // setY() moves the top edge and keeps the bottom, which changes the height;
            // setHeight() therefore has to follow.
            rect.setY(rect.y() - (height - rect.height()) / 2);
            rect.setHeight(height);
        } else if (aspect > ratio) {
            // Too narrow, so the width grows on both sides: the same rectangle with aspect 2
            // becomes 2160 wide and starts at -1080.
            const double width = rect.height() * aspect;
            rect.setX(rect.x() - (width - rect.width()) / 2);
            rect.setWidth(width);
        }
    }
    return rect;
}

void ZuGraphicsScene::renderSceneThumb(QPainter *painter, const QRectF &target)
{
    if (!painter)
        return;
    // The background fills the whole target and has to be painted before the scene. The scene
    // keeps its proportions, so where it does not cover the target this background stays visible.
    if (d->isBackColor)
        painter->fillRect(target, d->backColor);
    else
        painter->drawPixmap(target, d->backPix, QRectF(d->backPix.rect()));
    render(painter, target, sceneRect(), Qt::KeepAspectRatio);
}

void ZuGraphicsScene::setViewState(const SceneViewState &state) { d->viewState = state; }
ZuGraphicsScene::SceneViewState ZuGraphicsScene::viewState() const { return d->viewState; }
// Stored inside the view state, so a later setViewState() replaces it.
void ZuGraphicsScene::setLastCenter(const QPointF &center) { d->viewState.setLastSceneCenter(center); }
QPointF ZuGraphicsScene::lastCenter() const { return d->viewState.lastSceneCenter(); }

// Only stores the settings; it does not request a repaint.
void ZuGraphicsScene::setSplitScreenLine(bool shown, const QColor &color)
{
    d->splitLineShown = shown;
    d->splitLineColor = color;
}

void ZuGraphicsScene::addStageCurtainItem(QGraphicsItem *item)
{
    // Null just clears the flag. The page keeps no pointer to the curtain, so an item added
    // earlier stays in the scene.
    if (!item) {
        d->hasStageCurtain = false;
        return;
    }
    QGraphicsScene::addItem(item); // no layer value, not a fast-access item
    item->setZValue(kStageCurtainZ);
    d->hasStageCurtain = true;
}

bool ZuGraphicsScene::hasStageCurtainItem() const
{
    return d->hasStageCurtain;
}

ZuItem *ZuGraphicsScene::deepCopy() const
{
    return new ZuGraphicsScene();
}

void ZuGraphicsScene::copyItemParameters(ZuItem *) const {}

// The page keeps ownership of the menu. Callers set its posF property before showing it, since
// paste() reads the position from there.
QMenu *ZuGraphicsScene::pasteMenu() const
{
    return d->pasteMenu;
}
