/*
 * Keeps a board's pages in an ordered list and shows one of them at a time. A switch runs through
 * setActiveScene(), which stores the view state on the page being left, swaps the Qt scene and
 * sends out a picture of the old page. Background setters write the view's copy and the shown page
 * together, so changeScene() must switch first and copy the new page's values afterwards. Changes
 * made with undo push commands on one stack shared by the pages. Thumbnails are keyed by page
 * pointer and must leave the map with their page.
 */
#include "zugraphicsview.h"
#include "private/zugraphicsview_p.h"
#include "zugraphicsscene.h"
#include "zusceneundocommand.h"
#include "zulibrarycatalogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUndoStack>

namespace {
// Translated to a different text in each of the program's catalogues ("Paste" reads the same in English).
const char kCatalogueProbe[] = QT_TRANSLATE_NOOP("ZuGraphicsScene", "Language");

// Both bounds are inclusive. fitDocumentSize() rescales just the items whose type lies between
// them; Qt's own item types lie below and frames of type 70002 above, so neither is touched.
constexpr int kItemTypeFirst = 65537;
constexpr int kItemTypeLast = 70000;

QPixmap transparentPixmap(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Searches depth first, because commands pushed inside a macro become children of the macro
// command. It compares addresses and does not read through wanted, which the stack may already
// have deleted.
bool containsCommand(const QUndoCommand *parent, const QUndoCommand *wanted)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i) == wanted || containsCommand(parent->child(i), wanted))
            return true;
    }
    return false;
}
} // namespace

ZuGraphicsViewPrivate::ZuGraphicsViewPrivate(ZuGraphicsView *view)
    : q(view), undoStack(new QUndoStack(this)),
      clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

ZuGraphicsView::ZuGraphicsView(QWidget *parent) : QGraphicsView(parent), d(new ZuGraphicsViewPrivate(this))
{
    // Parented only now: adopting a child sends the view an event, and event() reads d.
    d->setParent(this);
    // With DontSavePainterState Qt does not save the painter around the background or the items,
    // so painting code has to restore what it changes, as drawBackground() does for the split
    // line.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFrameShape(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // The painted background is kept in a pixmap. A new colour, picture or split line shows up
    // after resetCachedContent(), which is why those setters call it.
    setCacheMode(QGraphicsView::CacheBackground);
    addScene(false);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::PanGesture);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setInteractive(true);
    setContextMenuPolicy(Qt::NoContextMenu);

    ZuLibraryCatalogue::installOnce(QStringLiteral(":/trans/ZuGraphicsCore_CN"), "ZuGraphicsScene", kCatalogueProbe);
}

ZuGraphicsView::~ZuGraphicsView()
{
    // Pages are deleted with the view's children, after the shared stack: let them fall back to
    // their own stacks first.
    for (ZuGraphicsScene *page : qAsConst(d->pages))
        page->setView(nullptr);
    d->undoStack->clear();
    d->lastPushed = nullptr;
}

// Takes the backgrounds of the current settings, where addScene(bool) takes the separate add
// settings. The page goes to the end of the list but is not shown, and no undo step or index
// signal is made.
ZuGraphicsScene *ZuGraphicsView::addImportScene()
{
    auto *page = new ZuGraphicsScene(this);
    const int w = d->documentSize.width();
    const int h = d->documentSize.height();
    // The page is centred on the scene origin: a document of 1280 x 720 gives the rectangle (-640,
    // -360, 1280, 720).
    page->setSceneRect(-(w / 2), -(h / 2), w, h);
    page->setBackColor(d->backColor);
    page->setBackPix(d->backPix);
    page->setTextureBackPix(d->texturePix);
    page->setIsBackColor(d->isBackColor);
    page->setStylus(d->stylus);
    page->setView(this);
    d->pages.append(page);
    return page;
}

ZuGraphicsScene *ZuGraphicsView::addScene(bool withUndo)
{
    auto *page = new ZuGraphicsScene(this);
    const int w = d->documentSize.width();
    const int h = d->documentSize.height();
    page->setSceneRect(-(w / 2), -(h / 2), w, h);
    page->setBackColor(d->addBackColor);
    page->setBackPix(d->addBackPix);
    page->setTextureBackPix(d->addTexturePix);
    page->setIsBackColor(d->addIsBackColor);
    page->setStylus(d->stylus);
    page->setView(this);
    d->pages.append(page);
    if (withUndo) {
        // The macro joins the added page and the switch to it in a single undo step. push() runs
        // redo() at once, so the page must already stand in the list, where its index is size - 1.
        d->undoStack->beginMacro(QStringLiteral("addScene"));
        pushUndoCommand(new ZuSceneUndoCommand(this, d->pages.size() - 1, page, nullptr));
        setActiveScene(page, true);
        d->undoStack->endMacro();
    } else {
        setActiveScene(page, false);
    }
    updateIndexs();
    return page;
}

void ZuGraphicsView::addScene(ZuGraphicsScene *scene)
{
    if (scene)
        d->pages.append(scene);
}

void ZuGraphicsView::insertScene(int index, ZuGraphicsScene *scene)
{
    // QList::insert needs an index from 0 to size, so others are clamped: with three pages, -1
    // inserts at the front and 9 appends.
    if (scene)
        d->pages.insert(qBound(0, index, d->pages.size()), scene);
}

void ZuGraphicsView::setActiveScene(ZuGraphicsScene *page, bool withUndo)
{
    // Page and index are read before setScene() replaces them. The index is -1 when the old page
    // has already left the list, as in removeScene() with undo, and the thumbnail signal then
    // carries -1.
    ZuGraphicsScene *old = zuScene();
    const int oldIndex = currentSceneIndex();
    if (withUndo && old != page)
        pushUndoCommand(new ZuSceneUndoCommand(this, old, page));
    if (old) {
        // The centre has to be stored first, since saveViewState() copies lastCenter() into the
        // state it builds.
        old->setLastCenter(mapToScene(viewport()->rect().center()));
        saveViewState();
    }
    if (old && old != page)
        old->setIsVisible(false);
    setScene(page);
    if (page) {
        centerOn(page->lastCenter());
        page->setIsVisible(true);
    }
    QApplication::restoreOverrideCursor();
    if (old) {
        QPixmap picture = transparentPixmap(QSize(768, 432));
        QPainter painter(&picture);
        old->renderSceneThumb(&painter, QRectF(picture.rect()));
        painter.end();
        emit sigUpdateInactiveSceneThumb(oldIndex, picture);
    }
}

void ZuGraphicsView::changeScene(int index, bool withUndo)
{
    updateCurrentIndexPixmap();
    if (index == currentSceneIndex() || d->pages.isEmpty())
        return;
    if (index == 0 && d->pages.size() == 1)
        withUndo = false;
    // Out of range means the last page: with three pages, 7 becomes 2. If that page is already
    // shown, setActiveScene() makes no undo step.
    if (index < 0 || index >= d->pages.size())
        index = d->pages.size() - 1;
    ZuGraphicsScene *page = d->pages.at(index);
    setActiveScene(page, withUndo);
    // The new page is now the shown one, so the setters copy its background into the view and
    // write the same values back to it. Before the switch they would overwrite the old page's
    // background.
    setIsBackColor(page->getIsBackColor());
    resetCachedContent();
    setBackColor(page->getBackColor());
    setBackPix(page->getBackPix());
    setTextureBackPix(page->getTextureBackPix());
    updateCurrentIndexPixmap();
}

// Without undo no other page is shown in place of the removed one. If the shown page is deleted,
// the view is left without a scene and the caller has to pick the next page.
void ZuGraphicsView::removeScene(int index, bool withUndo, bool deleteIt)
{
    if (index < 0 || index >= d->pages.size())
        return;
    ZuGraphicsScene *page = d->pages.at(index);
    const int current = currentSceneIndex();
    // An index into the list as it is after the removal. With four pages and page 2 shown,
    // removing 0 or 2 gives 1 and removing 3 leaves 2.
    int newCurrent = current;
    if (index == current)
        newCurrent = index == 0 ? 0 : index - 1;
    else if (index < current)
        newCurrent = current - 1;
    // Dropped before the page can be deleted: a later page at the same address would otherwise
    // inherit this picture.
    d->thumbnails.remove(page);
    d->pages.removeAt(index);
    if (deleteIt) {
        if (scene() == page)
            setScene(nullptr);
        delete page;
        page = nullptr;
    }
    if (withUndo && page) {
        d->undoStack->beginMacro(QStringLiteral("remove"));
        if (newCurrent >= 0 && newCurrent < d->pages.size())
            setActiveScene(d->pages.at(newCurrent), true);
        // A macro is undone backwards, so this command is undone before the page switch.
        pushUndoCommand(new ZuSceneUndoCommand(this, index, nullptr, page));
        d->undoStack->endMacro();
    }
    updateIndexs();
}

void ZuGraphicsView::moveScene(int from, int to, bool withUndo)
{
    const int count = d->pages.size();
    if (from >= 0 && from < count && to >= 0 && to < count) {
        d->pages.move(from, to);
        if (withUndo)
            pushUndoCommand(new ZuSceneUndoCommand(this, from, to));
    }
    updateIndexs();
}

void ZuGraphicsView::clearScenes(bool withUndo, bool deleteScenes)
{
    if (withUndo)
        pushUndoCommand(new ZuSceneUndoCommand(this, d->pages, currentSceneIndex()));
    if (deleteScenes) {
        if (d->pages.contains(zuScene()))
            setScene(nullptr);
        qDeleteAll(d->pages);
        // The commands may point at the deleted pages, so they must go too; with deleteScenes the
        // step pushed above does not survive.
        d->undoStack->clear();
        d->lastPushed = nullptr;
    }
    d->pages.clear();
    d->thumbnails.clear();
}

int ZuGraphicsView::sceneCount() const { return d->pages.size(); }
QList<ZuGraphicsScene *> ZuGraphicsView::sceneList() const { return d->pages; }

int ZuGraphicsView::currentSceneIndex() const
{
    ZuGraphicsScene *page = zuScene();
    return page ? d->pages.indexOf(page) : -1;
}

ZuGraphicsScene *ZuGraphicsView::zuScene() const
{
    return qobject_cast<ZuGraphicsScene *>(scene());
}

void ZuGraphicsView::setBackColor(const QColor &color)
{
    d->backColor = color;
    if (ZuGraphicsScene *page = zuScene())
        page->setBackColor(color);
    resetCachedContent();
}

QColor ZuGraphicsView::getBackColor() const { return d->backColor; }

void ZuGraphicsView::setBackPix(const QPixmap &pixmap)
{
    d->backPix = pixmap;
    if (ZuGraphicsScene *page = zuScene())
        page->setBackPix(pixmap);
    resetCachedContent();
}

QPixmap ZuGraphicsView::getBackPix() const { return d->backPix; }

void ZuGraphicsView::setTextureBackPix(const QPixmap &pixmap)
{
    d->texturePix = pixmap;
    if (ZuGraphicsScene *page = zuScene())
        page->setTextureBackPix(pixmap);
    resetCachedContent();
}

QPixmap ZuGraphicsView::getTextureBackPix() const { return d->texturePix; }

void ZuGraphicsView::setIsBackColor(bool colorBackground)
{
    d->isBackColor = colorBackground;
    if (ZuGraphicsScene *page = zuScene())
        page->setIsBackColor(colorBackground);
}

bool ZuGraphicsView::getIsBackColor() const { return d->isBackColor; }
void ZuGraphicsView::setAddBackColor(const QColor &color) { d->addBackColor = color; }
QColor ZuGraphicsView::getAddBackColor() const { return d->addBackColor; }
void ZuGraphicsView::setAddBackPix(const QPixmap &pixmap) { d->addBackPix = pixmap; }
QPixmap ZuGraphicsView::getAddBackPix() const { return d->addBackPix; }
void ZuGraphicsView::setAddTextureBackPix(const QPixmap &pixmap) { d->addTexturePix = pixmap; }
QPixmap ZuGraphicsView::getAddTextureBackPix() const { return d->addTexturePix; }
void ZuGraphicsView::setAddIsBackColor(bool colorBackground) { d->addIsBackColor = colorBackground; }
bool ZuGraphicsView::getAddIsBackColor() const { return d->addIsBackColor; }
void ZuGraphicsView::setDocumentSize(const QSize &size) { d->documentSize = size; }
QSize ZuGraphicsView::getDocumentSize() const { return d->documentSize; }

void ZuGraphicsView::fitDocumentSize(const QSize &size)
{
    const QSize old = d->documentSize;
    // The areas are multiplied in 64 bits so that large sizes do not overflow int. An area no
    // larger than the document's leaves the items alone; the document size itself is not changed
    // here.
    if (qint64(size.width()) * size.height() <= qint64(old.width()) * old.height())
        return;
    const float factor = float(old.height()) * float(old.width()) / float(size.width()) / float(size.height());
    const int halfW = size.width() / 2;
    const int halfH = size.height() / 2;
    for (ZuGraphicsScene *page : qAsConst(d->pages)) {
        const QList<QGraphicsItem *> all = page->items();
        for (QGraphicsItem *item : all) {
            if (item->type() < kItemTypeFirst || item->type() > kItemTypeLast)
                continue;
            // The position is carried over as a fraction of half the page. From 1920 x 1080 to a
            // document of 1280 x 720, x = 480 is 0.5 of 960 and becomes 320.
            const double x = item->pos().x() / halfW;
            const double y = item->pos().y() / halfH;
            QTransform transform = item->transform();
            transform.scale(factor, factor);
            item->setTransform(transform);
            item->setPos((old.width() / 2) * x, (old.height() / 2) * y);
        }
    }
}

void ZuGraphicsView::setSplitScreenLine(bool shown, const QColor &color)
{
    d->splitLineShown = shown;
    d->splitLineColor = color;
    for (ZuGraphicsScene *page : qAsConst(d->pages)) {
        page->setSplitScreenLine(shown, color);
        page->update();
    }
    resetCachedContent();
}

void ZuGraphicsView::setStylus(int stylus)
{
    d->stylus = stylus;
    for (ZuGraphicsScene *page : qAsConst(d->pages))
        page->setStylus(stylus);
}

int ZuGraphicsView::getStylus() const { return d->stylus; }
void ZuGraphicsView::setViewFlags(const int &flags) { d->viewFlags = flags; }
void ZuGraphicsView::setViewType(const int &type) { d->viewType = type; }
int ZuGraphicsView::getViewType() const { return d->viewType; }

// Drag events arrive at the viewport, so its flag has to follow the view's.
void ZuGraphicsView::setDropEnable(bool enabled)
{
    d->dropEnabled = enabled;
    setAcceptDrops(enabled);
    viewport()->setAcceptDrops(enabled);
}

void ZuGraphicsView::setDragEnable(bool enabled) { d->dragEnabled = enabled; }
QList<QGraphicsItem *> ZuGraphicsView::getDragItems() const { return d->dragItems; }
void ZuGraphicsView::setMultiselection(bool enabled) { d->multiselection = enabled; }
bool ZuGraphicsView::isMultipleSelectionEnabled() const { return d->multiselection; }

// movingIsObject records that the item was a QGraphicsObject. movingItem() can then tell a
// destroyed one, whose movingObject has become null, from an item that had no object to begin
// with.
void ZuGraphicsView::setMovingItem(QGraphicsItem *item)
{
    d->moving = item;
    d->movingObject = item ? item->toGraphicsObject() : nullptr;
    d->movingIsObject = d->movingObject != nullptr;
}

QUndoStack *ZuGraphicsView::getUndoStack() const { return d->undoStack; }

void ZuGraphicsView::pushUndoCommand(QUndoCommand *command)
{
    if (!command)
        return;
    // push() takes the command over and may delete it at once when it merges with the one before,
    // so lastPushed must not be read through until currentUndoCommand() has found it on the stack.
    d->lastPushed = command;
    d->undoStack->push(command);
}

const QUndoCommand *ZuGraphicsView::currentUndoCommand() const
{
    if (d->undoStack->count() == 0)
        return nullptr;
    // index() is where the next redo stands: with three commands and one undone it is 2 and gives
    // the undone command. With nothing undone it equals count(), command() gives null and the last
    // pushed one is looked up instead.
    if (const QUndoCommand *atIndex = d->undoStack->command(d->undoStack->index()))
        return atIndex;
    // The last pushed command may have been dropped by the stack since (a clear, or a push after undo).
    for (int i = 0; i < d->undoStack->count(); ++i) {
        const QUndoCommand *command = d->undoStack->command(i);
        if (command == d->lastPushed || containsCommand(command, d->lastPushed))
            return d->lastPushed;
    }
    return nullptr;
}

// Zoom is read from m11, the horizontal scale, and the centre from the page rather than from the
// view, so a fresh centre must be stored with setLastCenter() beforehand.
void ZuGraphicsView::saveViewState()
{
    ZuGraphicsScene *page = zuScene();
    if (!page)
        return;
    page->setViewState(ZuGraphicsScene::SceneViewState(viewportTransform().m11(), horizontalScrollBar()->value(),
                                                       verticalScrollBar()->value(), page->lastCenter(),
                                                       sceneRect()));
}

void ZuGraphicsView::updateViewScaleFactor(ZuGraphicsScene *page)
{
    if (!page)
        return;
    const ZuGraphicsScene::SceneViewState state = page->viewState();
    setTransform(QTransform::fromScale(state.zoomFactor(), state.zoomFactor()));
    horizontalScrollBar()->setValue(state.horizontalPosition());
    verticalScrollBar()->setValue(state.verticalPostition());
    setSceneRect(state.getViewSceneRect());
}

double ZuGraphicsView::currentZoom() const { return viewportTransform().m11(); }
double ZuGraphicsView::getScale() const { return 1.0; }

void ZuGraphicsView::updateCurrentIndexPixmap()
{
    ZuGraphicsScene *page = zuScene();
    if (!page || d->documentSize.width() <= 0)
        return;
    const int width = 640;
    const int height = d->documentSize.height() * width / d->documentSize.width();
    QPixmap picture = transparentPixmap(QSize(width, height));
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    page->renderSceneThumb(&painter, QRectF(picture.rect()));
    painter.end();
    d->thumbnails.insert(page, picture);
    emit scenePixmapChanged(currentSceneIndex(), picture);
}

QPixmap ZuGraphicsView::getThumbPixmap(int index)
{
    if (index < 0 || index >= d->pages.size())
        return QPixmap();
    ZuGraphicsScene *page = d->pages.at(index);
    const auto stored = d->thumbnails.constFind(page);
    if (stored != d->thumbnails.constEnd())
        return stored.value();
    const QSize nominal = page->getNominalSize();
    // The cast keeps the fraction: 1024 x 768 gives 1.33 where integers would give 1. A height of
    // 0 falls back to 16:9 instead of dividing by zero.
    const double aspect = nominal.height() > 0 ? double(nominal.width()) / nominal.height() : 16.0 / 9.0;
    QPixmap picture = transparentPixmap(QSize(320, 180));
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    page->render(&painter, QRectF(picture.rect()), page->normalizedSceneRect(aspect), Qt::KeepAspectRatio);
    painter.end();
    d->thumbnails.insert(page, picture);
    return picture;
}

QPixmap ZuGraphicsView::getScenePixmap(ZuGraphicsScene *page)
{
    if (!page)
        return QPixmap();
    const QSize nominal = page->getNominalSize();
    const double aspect = nominal.height() > 0 ? double(nominal.width()) / nominal.height() : 16.0 / 9.0;
    QPixmap picture = transparentPixmap(size());
    QPainter painter(&picture);
    page->render(&painter, QRectF(QPointF(0, 0), QSizeF(nominal)), page->normalizedSceneRect(aspect),
                 Qt::KeepAspectRatio);
    return picture;
}

void ZuGraphicsView::updateIndexs()
{
    if (!d->pages.isEmpty())
        emit updateScenesIndexs(d->pages.size(), currentSceneIndex());
}

void ZuGraphicsView::setClock(std::function<qint64()> clock)
{
    if (clock)
        d->clock = std::move(clock);
}

void ZuGraphicsView::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (d->viewFlags & 2)
        return;
    ZuGraphicsScene *page = zuScene();
    painter->fillRect(rect, Qt::lightGray);
    if (!page)
        return;
    // The pictures are stretched into a rectangle of the page's size, centred on the area being
    // painted, and the grey stays visible around it. A colour fills the whole area instead.
    QRectF pageRect = page->sceneRect();
    pageRect.moveCenter(rect.center());
    if (d->isBackColor)
        painter->fillRect(rect, page->getBackColor());
    else
        painter->drawPixmap(pageRect, page->getBackPix(), QRectF(page->getBackPix().rect()));
    if (!d->texturePix.isNull())
        painter->drawPixmap(pageRect, page->getTextureBackPix(), QRectF(page->getTextureBackPix().rect()));
    if (d->splitLineShown) {
        // Aliased, so the line stays one pixel wide instead of two half-covered columns.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(d->splitLineColor, 1));
        const double x = rect.left() + width() / 2;
        painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        painter->restore();
    }
}

void ZuGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // Pages are laid out around the origin, so a resized view returns to their middle.
    centerOn(0, 0);
}
