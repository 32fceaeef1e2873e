/*
 * Runs the editing side of one board item: its frame and buttons, its undo steps, and its removal,
 * locking, colour and z order. createControls builds the frame and buttons hidden; showControls
 * then leads through positionHandles to updateFrame and updateButtons, which lay them out, and
 * freeControls drops them. A mouse gesture is bracketed by startUndoStep, which saves the item's
 * state, and commitUndoStep, which compares against it and pushes a command only if something
 * changed. Many operations act on delegated(), which is the parent group when the item sits in
 * one, while the saved undo state belongs to the item itself.
 */
#include "zugraphicsitemdelegate.h"
#include "private/zugraphicsitemdelegate_p.h"
#include "private/zuitemroles_p.h"
#include "zucolorundocommand.h"
#include "zucommonfunction.h"
#include "zudelegatebutton.h"
#include "zugraphicsdelegateframe.h"
#include "zugraphicsbaseitemundocommand.h"
#include "zugraphicsitem.h"
#include "zugraphicsitemtransformundocommand.h"
#include "zugraphicsscene.h"
#include "zuitem.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>

#include <utility>

namespace {

// Qt's fuzzy rule for two numbers.
bool fuzzyEqual(double a, double b)
{
    // The allowed difference grows with the numbers: 100 and 100.00000000001 are equal (10 <=
    // 100), while 100 and 100.000000001 are not (1000 > 100). If one side is 0, only an exact 0
    // matches.
    return qAbs(a - b) * 1000000000000. <= qMin(qAbs(a), qAbs(b));
}

// For positions a coordinate that is 0 on either side compares absolutely.
bool coordinateEqual(double a, double b)
{
    // The relative rule would report a change between 0 and 1e-13, since the smaller side is 0.
    // Here the pair counts as equal, so rounding noise at the origin makes no undo step.
    if (a == 0 || b == 0)
        return qAbs(a - b) <= 1e-12;
    return fuzzyEqual(a, b);
}

// Compares all nine cells exactly, without tolerance, so even a tiny change of the matrix counts.
bool sameTransform(const QTransform &a, const QTransform &b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21()
        && a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32()
        && a.m33() == b.m33();
}

// Writes the role on the item and its whole subtree, so that children of a group carry the same
// state as the group.
void setRoleRecursively(QGraphicsItem *item, int role, const QVariant &value)
{
    item->setData(role, value);
    const QList<QGraphicsItem *> children = item->childItems();
    for (QGraphicsItem *child : children)
        setRoleRecursively(child, role, value);
}

// Null if the item is null, is in no scene, or is in a scene of another class; callers use this as
// their test for being on a page.
ZuGraphicsScene *pageOf(QGraphicsItem *item)
{
    return item ? qobject_cast<ZuGraphicsScene *>(item->scene()) : nullptr;
}

} // namespace

ZuGraphicsItemDelegate::ZuGraphicsItemDelegate(QGraphicsItem *item, QObject *parent, int flags)
    : QObject(parent), d(std::make_unique<ZuGraphicsItemDelegatePrivate>())
{
    // The item must be stored before the flags are set, because setZuFlags also writes data roles
    // on it.
    d->item = item;
    setZuFlags(flags);
}

ZuGraphicsItemDelegate::~ZuGraphicsItemDelegate()
{
    delete d->toolBarWidget;
    delete d->frame.data(); // takes its handles, buttons and tool bar along
}


namespace {
const QString kImages = QStringLiteral(":/graphicscore/res/imgs/");
} // namespace

// Makes only what does not exist yet, so it can be called again while the controls are up.
// buildButtons, however, runs on each call. Everything ends up hidden here until a layout shows
// it.
void ZuGraphicsItemDelegate::createControls()
{
    QGraphicsItem *target = delegated();
    if (!d->frame) {
        d->frame = new ZuGraphicsDelegateFrame(
            this, QRectF(0, 0, 0, 0), testZuFlags(ZuKeepAspectRatio), testZuFlags(ZuRotatable));
        d->frame->hide();
        d->frame->setFlag(QGraphicsItem::ItemIsSelectable);
        if (testZuFlags(ZuKeepAspectRatio) && target) {
            const QRectF bounds = target->boundingRect();
            double w = d->minSize.width(), h = d->minSize.height();
            if (bounds.width() > 0 && bounds.height() > 0) {
                // Shrinks one side of the minimum size to the item's proportions. With a minimum
                // of 100 x 100 and an item of 400 x 200, 100 * 400 >= 100 * 200 holds, so the
                // height becomes 100 * 200 / 400 = 50 and the minimum 100 x 50. An item with an
                // empty side leaves the minimum unchanged.
                if (h * bounds.width() >= w * bounds.height())
                    h = w * bounds.height() / bounds.width();
                else
                    w = h * bounds.width() / bounds.height();
            }
            // The fitted size is stored back; fitting it again to the same proportions gives the
            // same size.
            d->minSize = QSizeF(w, h);
        }
        d->frame->setMinSize(d->minSize);
    }
    if (!d->bottomToolBar) {
        d->bottomToolBar = new ZuGraphicsDelegateBottomItem(d->frame);
        d->bottomToolBar->setWidget(new ZuDelegateButtonWidget);
    }
    // Buttons made here belong to the bottom-right section, so updateButtons moves them into the
    // bottom tool bar. The order of the calls decides their order in the bar.
    auto makeButton = [this](bool checkable, const QString &name) {
        ZuDelegateButton *button = checkable
            ? new ZuCheckDelegateButton(
                kImages + name + QStringLiteral(".svg"), d->item, d->frame, Qt::BottomRightSection)
            : new ZuDelegateButton(kImages + name + QStringLiteral(".svg"), d->item, d->frame, Qt::BottomRightSection);
        button->setPressSvg(kImages + name + QStringLiteral("_pressed.svg"));
        d->buttons.append(button);
        return button;
    };
    if (testZuFlags(ZuDeletable) && !d->deleteButton) {
        d->deleteButton = makeButton(false, QStringLiteral("btn_delete"));
        connect(d->deleteButton, &ZuDelegateButton::clicked, this, [this] { remove(true, false); });
    }
    if (testZuFlags(ZuCopyable) && !d->copyButton) {
        // The cast holds because makeButton(true, ...) creates a ZuCheckDelegateButton.
        auto *copy = static_cast<ZuCheckDelegateButton *>(makeButton(true, QStringLiteral("btn_copy")));
        // The choice is kept in the target's data role, not in the button, so a button built again
        // after freeControls shows the earlier state.
        copy->setChecked(getCopyChecked());
        connect(copy, &ZuDelegateButton::clicked, this, &ZuGraphicsItemDelegate::setCopyChecked);
        d->copyButton = copy;
    }
    if (testZuFlags(ZuZOrderable) && !d->topButton) {
        d->topButton = makeButton(false, QStringLiteral("btn_top"));
        connect(d->topButton, &ZuDelegateButton::clicked, this, [this] {
            if (ZuGraphicsScene *page = castZuGraphicsScene()) {
                page->changeZLevelTo(delegated(), ZuZLayerController::top, true);
                page->updateSelectionFrame();
            }
        });
    }
    buildButtons();
    for (ZuDelegateButton *button : qAsConst(d->buttons)) {
        button->hide();
        button->setFlag(QGraphicsItem::ItemIsSelectable);
    }
}

// Takes the frame off the scene at once but destroys it later, since the call may come from an
// event that the frame or a button is still handling. Clearing the pointer makes controlsExist()
// false immediately, so later item changes no longer touch the old frame.
void ZuGraphicsItemDelegate::freeControls()
{
    if (d->frame) {
        if (QGraphicsScene *scene = d->frame->scene())
            scene->removeItem(d->frame);
        d->frame->deleteLater();
        d->frame = nullptr;
    }
    freeButtons();
}

// Has a visible effect only after createControls, because positionHandles returns at once without
// a frame.
void ZuGraphicsItemDelegate::showControls()
{
    d->antiScaleRatio = 1.0;
    positionHandles();
}

bool ZuGraphicsItemDelegate::controlsExist() const
{
    return d->frame != nullptr;
}

// Returns true only if this press selected the target; a press on a target that is already
// selected, or with no target, gives false.
bool ZuGraphicsItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event)
        d->pressPos = event->pos();
    // Must come before anything moves: commitUndoStep on release compares with the state saved
    // here.
    startUndoStep();
    QGraphicsItem *target = delegated();
    if (!target || target->isSelected())
        return false;
    target->setSelected(true);
    return true;
}

// Starts a drag only if mime data has been set beforehand, and returns false otherwise. One set of
// data serves one drag.
bool ZuGraphicsItemDelegate::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!d->mimeData)
        return false;
    QDrag *drag = new QDrag(event ? static_cast<QObject *>(event->widget()) : this);
    // The drag owns and deletes the data; forget it so that the next move cannot hand it out again.
    drag->setMimeData(std::exchange(d->mimeData, nullptr));
    if (!d->dragPixmap.isNull()) {
        drag->setPixmap(d->dragPixmap);
        // The pointer holds the picture at its centre: a pixmap of 80 x 60 gets the hot spot (40,
        // 30).
        drag->setHotSpot(QPoint(d->dragPixmap.width() / 2, d->dragPixmap.height() / 2));
    }
    // Blocks in its own event loop until the drop or the cancel, so other handlers run before the
    // next line.
    drag->exec(Qt::MoveAction);
    // Cleared so that the next drag does not show the picture of this one.
    d->dragPixmap = QPixmap();
    return true;
}

// Ends the gesture. Unless Ctrl alone is held, the other items lose their selection; Ctrl together
// with Shift is not equal to Ctrl and so also deselects them.
bool ZuGraphicsItemDelegate::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *target = delegated();
    ZuGraphicsScene *page = castZuGraphicsScene();
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : QApplication::keyboardModifiers();
    if (page && !page->selectedItems().isEmpty() && modifiers != Qt::ControlModifier) {
        const QList<QGraphicsItem *> selected = page->selectedItems();
        for (QGraphicsItem *item : selected) {
            if (item != target)
                item->setSelected(false);
        }
    }
    // A plain click leaves position, transform, z value and size as they were, and then no undo
    // step is made.
    commitUndoStep(0, 1);
    return true;
}

// True only while the target is selected; the event itself is not read.
bool ZuGraphicsItemDelegate::wheelEvent(QGraphicsSceneWheelEvent *)
{
    QGraphicsItem *target = delegated();
    return target && target->isSelected();
}

void ZuGraphicsItemDelegate::hoverEnterEvent(QGraphicsSceneHoverEvent *) {}

void ZuGraphicsItemDelegate::hoverLeaveEvent(QGraphicsSceneHoverEvent *) {}

bool ZuGraphicsItemDelegate::keyPressEvent(QKeyEvent *)
{
    return true;
}

bool ZuGraphicsItemDelegate::keyReleaseEvent(QKeyEvent *)
{
    return true;
}

// The page hears of each change first, before the controls react to it. The value is returned as
// it came, so this hook never alters a change.
QVariant ZuGraphicsItemDelegate::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    ZuGraphicsScene *page = castZuGraphicsScene();
    if (page)
        page->itemChanged(d->item, change, value);
    switch (change) {
    case QGraphicsItem::ItemPositionHasChanged:
    case QGraphicsItem::ItemTransformHasChanged:
    case QGraphicsItem::ItemZValueHasChanged:
        // Without controls there is nothing to lay out again, and the page is not marked as
        // modified from here.
        if (controlsExist()) {
            d->antiScaleRatio = 1.0;
            positionHandles();
            if (page)
                page->setIsModified(true);
        }
        break;
    case QGraphicsItem::ItemVisibleHasChanged:
        // Spreads the item's display role to its children. showHide writes data and repaints but
        // does not set the visibility itself, so it does not trigger this case again. A role that
        // was never set reads as 0 and counts as shown.
        if (d->item)
            showHide(d->item->data(ZuRole::Display).toInt() != ZuRole::Hidden);
        break;
    case QGraphicsItem::ItemSelectedHasChanged:
        if (page)
            freeControls(); // a change of selection drops the controls until a tool shows them
        break;
    default:
        break;
    }
    return value;
}

ZuGraphicsScene *ZuGraphicsItemDelegate::castZuGraphicsScene()
{
    return pageOf(delegated());
}

void ZuGraphicsItemDelegate::postpaint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}

// Brings all controls in line with the item. The order matters: updateFrame puts the frame on the
// scene and refreshes it, and updateButtons then reads its rectangle. An unselected item only gets
// its frame hidden.
void ZuGraphicsItemDelegate::positionHandles()
{
    if (!controlsExist())
        return;
    if (!d->item || !d->item->isSelected()) {
        d->frame->hide();
        return;
    }
    // Also rewrites the display role over the subtree and emits showOnDisplayChanged at each
    // layout, so slots on that signal should be cheap and must not call back here.
    showHide(d->item->data(ZuRole::Display).toInt() != ZuRole::Hidden);
    updateFrame();
    d->frame->show();
    updateButtons(true);
    ZuGraphicsScene *page = castZuGraphicsScene();
    QGraphicsView *view = viewPort();
    if (d->toolBarWidget && d->toolBarWidget->isVisible() && view && d->toolBarAnchor) {
        const QRect box = view->mapFromScene(d->toolBarAnchor->sceneBoundingRect()).boundingRect();
        QPoint point = view->mapToGlobal(box.bottomLeft());
        point = ZuCommonFunction::adjustPoint(point, d->toolBarWidget->size(), view->geometry());
        // Centres the tool bar on the adjusted point, 20 pixels below it: for the point (500, 300)
        // and a width of 200 it moves to (400, 320).
        d->toolBarWidget->move(point.x() - d->toolBarWidget->width() / 2, point.y() + 20);
    }
    if (page && d->frame)
        page->update(d->frame->sceneBoundingRect());
}

void ZuGraphicsItemDelegate::updateFrame()
{
    if (!d->frame)
        return;
    QGraphicsScene *scene = d->item ? d->item->scene() : nullptr;
    if (!d->frame->scene() && scene)
        scene->addItem(d->frame); // Qt's own: the frame is no page item
    // The ratio is handed over before the handles are placed, so that the placing can take it into
    // account.
    d->frame->setAntiScale(d->antiScaleRatio);
    d->frame->positionHandles();
}

// Works in passes: sum up the space needed per side, place each button on the frame, add buttons
// without a scene, then move the bottom-right ones into the tool bar. With show false, the
// visibility and z value of the buttons are left alone except for those moved into the bar.
void ZuGraphicsItemDelegate::updateButtons(bool show)
{
    if (!d->frame)
        return;
    const QRectF r = d->frame->rect();
    const double a = d->antiScaleRatio;
    const QTransform t = QTransform::fromScale(a, a);
    // Becoming a child of the frame also puts the tool bar on the frame's scene.
    if (d->bottomToolBar && !d->bottomToolBar->scene())
        d->bottomToolBar->setParentItem(d->frame);
    int sumLeft = 0, sumRight = 0, sumTop = 0, sumBottom = 0;
    for (ZuDelegateButton *button : qAsConst(d->buttons)) {
        const double w = button->boundingRect().width(), h = button->boundingRect().height(), s = button->scale();
        switch (button->getSection()) {
        case Qt::LeftSection:
            // Adds the scaled button length and a gap of 5, cut to a whole number each time. Left
            // and right columns add up heights, top and bottom rows add up widths.
            sumLeft = int(sumLeft + h * s + 5);
            break;
        case Qt::RightSection:
            sumRight = int(sumRight + h * s + 5);
            break;
        case Qt::TopSection:
            sumTop = int(sumTop + w * s + 5);
            break;
        case Qt::BottomSection:
            sumBottom = int(sumBottom + w * s + 5);
            break;
        default:
            break;
        }
    }
    // Centres the column, without the gap after the last button. Two buttons 40 high give a sum of
    // 90 and a length of 85; on a frame from 0 to 200 the first starts at 57.5 and the second at
    // 102.5, which leaves 57.5 below.
    const double leftTop = r.top() + (r.height() - (sumLeft - 5)) / 2;
    const double rightTop = r.top() + (r.height() - (sumRight - 5)) / 2;
    const double topLeft = r.left() + (r.width() - (sumTop - 5)) / 2;
    const double bottomLeft = r.left() + (r.width() - (sumBottom - 5)) / 2;
    int kLeft = 0, kRight = 0, kTop = 0, kBottom = 0, kTitle = 0;
    // Moves left with each top-right button: with the right edge at 300 and buttons 40 wide, they
    // start at 255 and 210.
    double topRightX = r.right();
    bool hasTopRight = false;
    double bottomRightStart = r.right() - 11;
    for (ZuDelegateButton *button : qAsConst(d->buttons)) {
        const double w = button->boundingRect().width(), h = button->boundingRect().height(), s = button->scale();
        const Qt::WindowFrameSection section = button->getSection();
        if (section == Qt::NoSection)
            continue;
        // Also takes buttons back out of the bottom tool bar. The last pass therefore finds them
        // outside it and lays the bar out afresh from its first position.
        button->setParentItem(d->frame);
        button->setTransform(t);
        switch (section) {
        case Qt::LeftSection:
            button->setPos(r.left() - s * w, leftTop + (s * h + 5) * kLeft++);
            break;
        case Qt::TopSection:
            button->setPos(topLeft + (s * w + 5) * kTop++, r.top() - s * h);
            break;
        case Qt::TopRightSection:
            // The position is moved before use, so the button ends 5 short of the previous one or
            // of the frame's edge.
            topRightX -= s * w + 5;
            hasTopRight = true;
            button->setPos(topRightX, r.top());
            break;
        case Qt::RightSection:
            // Once a top-right button has been placed, right-hand buttons later in the list line
            // up with it instead of standing outside the frame.
            button->setPos(hasTopRight ? topRightX : r.right(), rightTop + (s * h + 5) * kRight++);
            break;
        case Qt::BottomRightSection: {
            // Runs from right to left with a gap of 7. With the frame's right edge at 300 and
            // buttons 36 wide, the first starts at 289 - 36 = 253 and the second at 246 - 36 =
            // 210. These places last only if there is no bottom tool bar.
            const double x = bottomRightStart - s * w;
            button->setPos(x, r.bottom() + 14);
            bottomRightStart = x - 7;
            break;
        }
        case Qt::BottomSection:
            button->setPos(bottomLeft + (s * w + 5) * kBottom++, r.bottom() + 5);
            break;
        case Qt::TitleBarArea:
            // Title bar buttons are shrunk by a further 0.8. At a ratio of 1 they start 6.4 and
            // then 49.4 from the left edge, 43 below the top.
            button->setTransform(t * QTransform::fromScale(0.8, 0.8));
            button->setPos(r.left() + 6.4 * a + 43 * kTitle++ * a, r.top() + 38 * a + 5);
            break;
        default:
            break; // the top-left and bottom-left corners take no buttons
        }
    }
    QGraphicsScene *scene = d->item ? d->item->scene() : nullptr;
    const double z = delegated() ? delegated()->zValue() : 0;
    for (ZuDelegateButton *button : qAsConst(d->buttons)) {
        if (!button->scene() && scene)
            scene->addItem(button);
        if (show) {
            button->setVisible(true);
            button->setZValue(z);
        }
    }
    // The bar gets its width and place before the buttons are moved into it.
    updateBottomToolBarPosition();
    bool anyBottomRight = false;
    double x = 11;
    // Goes backwards through the list, so the last button made stands leftmost. Delete, copy and
    // top, added in that order, are placed as top at 11, copy at 56 and delete at 101.
    for (int i = d->buttons.size() - 1; i >= 0; --i) {
        ZuDelegateButton *button = d->buttons.at(i);
        if (button->getSection() != Qt::BottomRightSection)
            continue;
        // Set before the checks below, so that the bar stays visible even if its buttons are
        // already inside it.
        anyBottomRight = true;
        if (!d->bottomToolBar || button->parentItem() == d->bottomToolBar)
            continue;
        button->setParentItem(d->bottomToolBar);
        button->setPos(x, 9);
        button->setVisible(true);
        x += 45;
    }
    if (d->bottomToolBar)
        d->bottomToolBar->setVisible(anyBottomRight);
}

void ZuGraphicsItemDelegate::updateBottomToolBarPosition()
{
    if (!d->frame || !d->bottomToolBar || !d->bottomToolBar->widget())
        return;
    const QRectF b = d->frame->boundingRect();
    int count = 0;
    for (ZuDelegateButton *button : qAsConst(d->buttons))
        count += button->getSection() == Qt::BottomRightSection ? 1 : 0;
    QWidget *widget = d->bottomToolBar->widget();
    // Each button takes 45 and the margins 15, so three buttons make the bar 150 wide. The width
    // must be set before the position, which is counted back from it: with the frame's bounds
    // ending at 500 the bar starts at 340 and ends at 490.
    widget->setFixedWidth(count * 45 + 15);
    d->bottomToolBar->setPos(b.right() - widget->width() - 10, b.bottom() + 5);
}

// Only true has an effect: it repeats the layout without going through the selection test of
// positionHandles.
void ZuGraphicsItemDelegate::setZOrderButtonsVisible(bool visible)
{
    if (!visible)
        return;
    updateFrame();
    updateButtons(false);
}

// Saves the state that the next commitUndoStep compares with and hands to the command as the old
// state. It belongs before each gesture, since a commit does not refresh it: a second commit
// without a new start would again measure from the old state.
void ZuGraphicsItemDelegate::startUndoStep()
{
    QGraphicsItem *item = d->item;
    if (!item)
        return;
    d->savedPos = item->pos();
    d->savedTransform = item->transform();
    d->savedZ = item->zValue();
    ZuResizableGraphicsItem *resizable = dynamic_cast<ZuResizableGraphicsItem *>(item);
    // An item that cannot be resized stores an invalid size; commitUndoStep skips the size for
    // such items by the same cast.
    d->savedSize = resizable ? resizable->size() : QSizeF();
}

// Pushes one command if the position, transform, z value or size differs from the saved state.
// Nothing is recorded while transform undo is switched off or the item is on no page. The two
// numbers are passed on to the command unread.
void ZuGraphicsItemDelegate::commitUndoStep(const int &first, const int &second)
{
    QGraphicsItem *item = d->item;
    if (!item || !d->canTransformUndo)
        return;
    const QPointF pos = item->pos();
    // Positions allow for rounding noise; the transform and the z value must match exactly.
    bool changed = !coordinateEqual(pos.x(), d->savedPos.x()) || !coordinateEqual(pos.y(), d->savedPos.y())
        || !sameTransform(item->transform(), d->savedTransform) || item->zValue() != d->savedZ;
    if (ZuResizableGraphicsItem *resizable = dynamic_cast<ZuResizableGraphicsItem *>(item)) {
        const QSizeF size = resizable->size();
        changed = changed || !fuzzyEqual(size.width(), d->savedSize.width())
            || !fuzzyEqual(size.height(), d->savedSize.height());
    }
    ZuGraphicsScene *page = pageOf(item);
    if (!changed || !page)
        return;
    auto *command = new ZuGraphicsItemTransformUndoCommand(item, d->savedPos, d->savedTransform, d->savedZ,
                                                           d->savedSize, false);
    command->setComplexInfo(first, second);
    page->pushUndoCommand(command);
}

void ZuGraphicsItemDelegate::update()
{
    positionHandles();
}

void ZuGraphicsItemDelegate::showToolBar(bool) {}

// Takes the item off its page, and does nothing if it is on none. With fromRemote true the removal
// is not announced again, so it does not travel back to where it came from.
void ZuGraphicsItemDelegate::remove(bool withUndo, bool fromRemote)
{
    QGraphicsItem *item = d->item;
    // Looked up before the removal, because afterwards the item no longer leads to its page.
    ZuGraphicsScene *page = pageOf(item);
    if (!page)
        return;
    // Emitted while the item is still on the page, so slots can still reach its scene.
    emit removeItem();
    // The item is used again below, so this call has to leave it alive.
    page->removeItem(item, false);
    if (!fromRemote)
        page->remoteRemoveItem(item); // how a local deletion reaches the other members
    if (withUndo)
        page->pushUndoCommand(new ZuGraphicsBaseItemUndoCommand(page, item, nullptr));
}

// Counts as a local deletion, so the other members are told.
void ZuGraphicsItemDelegate::remove(bool withUndo)
{
    remove(withUndo, false);
}

// Records the state as a data role on the item and its children and asks for a repaint; it does
// not call setVisible.
void ZuGraphicsItemDelegate::showHide(bool show)
{
    if (!d->item)
        return;
    setRoleRecursively(d->item, ZuRole::Display, show ? ZuRole::Shown : ZuRole::Hidden);
    d->item->update();
    emit showOnDisplayChanged(show);
}

// Unlike setLocked, this reaches the children too and refreshes the picture and the controls.
void ZuGraphicsItemDelegate::lock(bool locked)
{
    if (!d->item)
        return;
    setRoleRecursively(d->item, ZuRole::Locked, locked);
    d->item->update();
    positionHandles();
    // Needed as well because positionHandles stops early for an unselected item, before it reaches
    // the handles.
    if (d->frame)
        d->frame->positionHandles();
}

void ZuGraphicsItemDelegate::duplicate()
{
    duplicateItem();
}

// Leaves the copying to the page. The result is null if the item is on no page or the copy is not
// a QGraphicsItem.
QGraphicsItem *ZuGraphicsItemDelegate::duplicateItem()
{
    ZuGraphicsScene *page = castZuGraphicsScene();
    if (!page)
        return nullptr;
    return dynamic_cast<QGraphicsItem *>(page->duplicateItem(zuItem()));
}

QGraphicsItem *ZuGraphicsItemDelegate::copyItem()
{
    return duplicateItem();
}

void ZuGraphicsItemDelegate::setColor(const QColor &color)
{
    ZuItem *item = zuItem();
    ZuGraphicsScene *page = castZuGraphicsScene();
    // Choosing the colour the item already has stops here, so it leaves no empty undo step.
    if (!item || !page || item->color() == color)
        return;
    // Built before the item changes, while item->color() still gives the old colour.
    page->pushUndoCommand(new ZuColorUndoCommand(item, item->color(), color));
    item->setColor(color);
}

// A target that is not a ZuItem reports white.
QColor ZuGraphicsItemDelegate::color()
{
    ZuItem *item = zuItem();
    return item ? item->color() : QColor(QStringLiteral("#FFFFFF"));
}

void ZuGraphicsItemDelegate::buildButtons() {}

// The buttons are only forgotten here, not deleted: they are children of the frame or the bottom
// tool bar and go with them. The floating tool bar widget has no such parent and is deleted
// directly.
void ZuGraphicsItemDelegate::freeButtons()
{
    d->buttons.clear();
    d->deleteButton = d->copyButton = d->topButton = nullptr;
    d->toolBarAnchor = nullptr;
    delete d->toolBarWidget;
    d->toolBarWidget = nullptr;
    if (d->bottomToolBar) {
        // Later, not now: a click on one of its buttons may be what frees the controls.
        d->bottomToolBar->hide();
        d->bottomToolBar->deleteLater();
        d->bottomToolBar = nullptr;
    }
}

// The object that selection, z order and copying act on. For an item directly inside a group this
// is the group; only the immediate parent is looked at, so with nested groups it is the innermost
// one.
QGraphicsItem *ZuGraphicsItemDelegate::delegated() const
{
    QGraphicsItem *item = d->item;
    if (item && item->parentItem() && item->parentItem()->type() == ZuItemType::Group)
        return item->parentItem();
    return item;
}

ZuItem *ZuGraphicsItemDelegate::zuItem() const
{
    return dynamic_cast<ZuItem *>(delegated());
}

ZuGraphicsDelegateFrame *ZuGraphicsItemDelegate::frame() const
{
    return d->frame;
}

QList<ZuDelegateButton *> ZuGraphicsItemDelegate::buttons() const
{
    return d->buttons;
}

// The button takes its place at the next layout; the order of adding decides its position within
// its section.
void ZuGraphicsItemDelegate::addButton(ZuDelegateButton *button)
{
    d->buttons.append(button);
}

// Replaces all flags and marks the item's data roles for flipping and rotating, which is where
// ZuGraphicsItem::isFlippable and isRotatable read them.
void ZuGraphicsItemDelegate::setZuFlags(int flags)
{
    d->flags = ZuGraphicsFlags(flags);
    if (!d->item)
        return;
    if (d->flags & (ZuFlippableH | ZuFlippableV))
        d->item->setData(ZuRole::Flippable, true);
    if (d->flags & ZuRotatable)
        d->item->setData(ZuRole::Rotatable, true);
}

void ZuGraphicsItemDelegate::setZuFlag(int flags, bool on)
{
    const int current = int(d->flags);
    // Changes only the given bits: with 5 set, switching 1 off gives 4 and switching 2 on gives 7.
    setZuFlags(on ? (current | flags) : (current & ~flags));
}

// True if at least one of the given bits is set, not only if all are: testing 3 against 2
// succeeds.
bool ZuGraphicsItemDelegate::testZuFlags(int flags) const
{
    return (int(d->flags) & flags) != 0;
}

int ZuGraphicsItemDelegate::zuflags() const
{
    return int(d->flags);
}

// Read when createControls makes a new frame; a frame that already exists is not told from here.
void ZuGraphicsItemDelegate::setMinSize(const QSizeF &size) { d->minSize = size; }
QSizeF ZuGraphicsItemDelegate::getMinSize() const { return d->minSize; }
double ZuGraphicsItemDelegate::antiScaleRatio() const { return d->antiScaleRatio; }
// While this is off, commitUndoStep records nothing, whatever has changed.
void ZuGraphicsItemDelegate::setIsCanTransformUndo(bool enabled) { d->canTransformUndo = enabled; }
bool ZuGraphicsItemDelegate::isCanTransformUndo() const { return d->canTransformUndo; }

bool ZuGraphicsItemDelegate::isLocked() const
{
    return d->item && d->item->data(ZuRole::Locked).toBool();
}

// Sets the role on the item alone, without its children and without a repaint; lock() does the
// full change.
void ZuGraphicsItemDelegate::setLocked(bool locked)
{
    if (d->item)
        d->item->setData(ZuRole::Locked, locked);
}

// Kept on the target, so all items directly in one group share the choice.
bool ZuGraphicsItemDelegate::getCopyChecked() const
{
    QGraphicsItem *target = delegated();
    return target && target->data(ZuRole::CopyChecked).toBool();
}

void ZuGraphicsItemDelegate::setCopyChecked(bool checked)
{
    if (QGraphicsItem *target = delegated())
        target->setData(ZuRole::CopyChecked, checked);
}

// Data set here makes the next mouseMoveEvent start a drag, which takes the data over and resets
// this pointer.
void ZuGraphicsItemDelegate::setMimeData(QMimeData *data) { d->mimeData = data; }
QMimeData *ZuGraphicsItemDelegate::mimeData() const { return d->mimeData; }
void ZuGraphicsItemDelegate::setDragPixmap(const QPixmap &pixmap) { d->dragPixmap = pixmap; }

// With several views on the page, the first one is used for placing the floating tool bar.
QGraphicsView *ZuGraphicsItemDelegate::viewPort() const
{
    QGraphicsItem *target = delegated();
    ZuGraphicsScene *page = pageOf(target);
    if (!page || page->views().isEmpty())
        return nullptr;
    return page->views().first();
}

// The four methods below come through here. The group is moved instead of a single child, and
// without a page nothing happens.
void ZuGraphicsItemDelegate::changeZLevel(int destination)
{
    if (ZuGraphicsScene *page = castZuGraphicsScene())
        page->changeZLevelTo(delegated(), ZuZLayerController::moveDestination(destination), true);
}

void ZuGraphicsItemDelegate::increaseZLevelUp() { changeZLevel(ZuZLayerController::up); }
void ZuGraphicsItemDelegate::increaseZLevelDown() { changeZLevel(ZuZLayerController::down); }
void ZuGraphicsItemDelegate::increaseZlevelTop() { changeZLevel(ZuZLayerController::top); }
void ZuGraphicsItemDelegate::increaseZlevelBottom() { changeZLevel(ZuZLayerController::bottom); }

// A new zoom changes where things lie in the view, so the controls, including the floating tool
// bar, are laid out again.
void ZuGraphicsItemDelegate::onZoomChanged()
{
    showControls();
}
