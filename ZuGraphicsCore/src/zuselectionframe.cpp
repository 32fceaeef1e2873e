/*
 * Draws a frame round several selected items and drives them as one. setEnclosedItems turns the
 * items into a list of delegates, intersects their flags to choose the buttons and sizes the frame
 * in scene coordinates. Button clicks reach the private object, whose commands loop over the
 * delegates inside an undo macro and then refit the frame. Dragging takes another path: a press
 * fixes the mode and starts an undo step on each delegate, moves transform the items or their new
 * copies, and the release records the result. Delegates, buttons, drag points and copies are
 * shared through the private object.
 */
#include "zuselectionframe.h"
#include "private/zuitemroles_p.h"
#include "private/zuselectionframe_p.h"
#include "zudelegatebutton.h"
#include "zugraphicsdelegateframe.h"
#include "zugraphicsitem.h"
#include "zugraphicsitemzlevelundocommand.h"
#include "zugraphicsscene.h"

#include <QCursor>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QSvgRenderer>
#include <QUndoStack>

#include <algorithm>

namespace {

const QString kImages = QStringLiteral(":/graphicscore/res/imgs/");

// Gives null for an item that is not a ZuGraphicsItem, so callers must test the result.
ZuGraphicsItemDelegate *delegateOf(QGraphicsItem *item)
{
    auto *zuItem = dynamic_cast<ZuGraphicsItem *>(item);
    return zuItem ? zuItem->delegate() : nullptr;
}

double storedZ(QGraphicsItem *item) { return item->data(ZuRole::AssignedZ).toDouble(); }

// Adds a displacement to the translation of an item's transform; its position stays.
void translateTransform(QGraphicsItem *item, const QPointF &by)
{
    // Adding to m31 and m32 shifts the item in its parent's units whatever its scale or rotation.
    // QTransform::translate would work in the item's own units: at scale 2, a shift of 10 would
    // become 20.
    const QTransform t = item->transform();
    item->setTransform(
        QTransform(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31() + by.x(), t.m32() + by.y(), t.m33()));
}

} // namespace

ZuSelectionFramePrivate::ZuSelectionFramePrivate(ZuSelectionFrame *frame)
    : QObject(nullptr)
    , q(frame)
{
}
ZuSelectionFramePrivate::~ZuSelectionFramePrivate() = default;

// Unites the items' shapes, not their bounding rectangles, in scene coordinates and rounds
// outwards: a span of 10.3 to 20.6 becomes 10 to 21. An empty list gives an empty rectangle.
// Callers pass the result to setRect, so it matches the items only while the frame itself has no
// position or transform of its own.
QRectF ZuSelectionFramePrivate::unionOf(const QList<QGraphicsItem *> &items) const
{
    QRectF all;
    for (QGraphicsItem *item : items)
        all = all.united(item->mapToScene(item->shape()).boundingRect());
    return QRectF(all.toAlignedRect());
}

// Takes the current buttons off the frame without deleting them, since buttonsForFlags uses them
// again. Clearing the parent leaves a button as a top-level item of the scene, hence the separate
// removeItem. From then on no item owns it, which is the case the frame's destructor handles.
void ZuSelectionFramePrivate::clearButtons()
{
    for (ZuDelegateButton *button : qAsConst(buttons)) {
        button->setParentItem(nullptr);
        if (button->scene())
            button->scene()->removeItem(button);
        button->hide();
    }
    if (bottomToolBar)
        bottomToolBar->hide();
    buttons.clear();
}

// Works in two passes. The first parents every button to the frame and lays it out by section; the
// second moves the bottom-right ones onto the toolbar, replacing the position they got in the
// first. The toolbar must exist once the list has a button, which buttonsForFlags sees to by
// creating it first.
void ZuSelectionFramePrivate::placeButtons()
{
    if (buttons.isEmpty())
        return;
    const QRectF r = q->rect();
    const double a = antiScale;
    const QTransform t = QTransform::fromScale(a, a);
    double bottomRightX = r.right() - 11;
    double topRightX = r.right();
    double leftY = r.bottom() + 9;
    for (ZuDelegateButton *button : qAsConst(buttons)) {
        const double w = button->boundingRect().width() * button->scale();
        const double h = button->boundingRect().height() * button->scale();
        button->setParentItem(q);
        button->setTransform(t);
        if (button == deleteButton) {
            button->setPos(bottomRightX - w, r.bottom() + 18);
            bottomRightX -= w + 7;
            button->show();
            continue;
        }
        switch (button->getSection()) {
        case Qt::TopRightSection:
            topRightX -= w;
            button->setPos(topRightX, r.top());
            topRightX -= 5;
            break;
        case Qt::BottomRightSection:
            button->setPos(bottomRightX - w, r.bottom() + 18);
            bottomRightX -= w + 7;
            break;
        // Left buttons stack upwards from just below the bottom edge, 5 units apart.
        case Qt::LeftSection:
            leftY -= h;
            button->setPos(r.left(), leftY);
            leftY -= 5;
            break;
        default:
            break;
        }
    }
    q->updateBottomToolBarPosition();
    bool anyBottomRight = false;
    double x = 11;
    // Walks backwards, so the first button in the list ends up rightmost. With delete, copy and
    // top in the list, top lands at x 11, copy at 56 and delete at 101.
    for (int i = buttons.size() - 1; i >= 0; --i) {
        ZuDelegateButton *button = buttons.at(i);
        if (button->getSection() != Qt::BottomRightSection)
            continue;
        anyBottomRight = true;
        if (button->parentItem() == bottomToolBar)
            continue;
        button->setParentItem(bottomToolBar);
        button->setPos(x, 9);
        button->show();
        x += 45;
    }
    bottomToolBar->setVisible(anyBottomRight);
}

// After a command: the buttons stay on the frame itself, under its bottom edge.
void ZuSelectionFramePrivate::refit()
{
    QList<QGraphicsItem *> items;
    for (ZuGraphicsItemDelegate *delegate : qAsConst(delegates))
        items << delegate->delegated();
    q->setRect(unionOf(items));
    const QRectF r = q->rect();
    const double a = antiScale;
    // The spacing part of the gap grows with antiScale while the 5 stays fixed.
    const double y = r.bottom() + spacing * a + 5;
    double bottomRightX = r.right();
    double topRightX = r.right();
    double leftY = y;
    for (ZuDelegateButton *button : qAsConst(buttons)) {
        const double w = button->renderer()->viewBoxF().width() * button->scale();
        const double h = button->boundingRect().height() * button->scale();
        button->setParentItem(q);
        button->setTransform(QTransform::fromScale(a, a));
        if (button == deleteButton) {
            bottomRightX -= a * w;
            button->setPos(bottomRightX, y);
            continue;
        }
        switch (button->getSection()) {
        case Qt::TopRightSection:
            topRightX -= w;
            button->setPos(topRightX, r.top());
            topRightX -= 5;
            break;
        case Qt::BottomRightSection:
            bottomRightX -= w + 5;
            button->setPos(bottomRightX, y);
            break;
        case Qt::LeftSection:
            leftY -= h + 5;
            button->setPos(r.left(), leftY);
            break;
        default:
            break;
        }
    }
    // Nothing is left to enclose, for example once the delegate list is empty.
    if (r.isEmpty())
        q->hide();
}

void ZuSelectionFramePrivate::sortByZ()
{
    // Reorders the shared list itself, so later loops and enclosedGraphicsItems see the new order
    // too. The stable sort keeps delegates of equal z in their present order.
    std::stable_sort(delegates.begin(), delegates.end(), [](ZuGraphicsItemDelegate *a, ZuGraphicsItemDelegate *b) {
        return storedZ(a->delegated()) < storedZ(b->delegated());
    });
}

void ZuSelectionFramePrivate::beginMacro(const QString &text)
{
    // endMacro tests the same two conditions, so the calls stay paired as long as the page and its
    // stack do not change in between. Without a page or stack, the command still runs, just
    // ungrouped.
    ZuGraphicsScene *page = q->zuscene();
    if (page && page->undoStack())
        page->undoStack()->beginMacro(text);
}

void ZuSelectionFramePrivate::endMacro()
{
    ZuGraphicsScene *page = q->zuscene();
    if (page && page->undoStack())
        page->undoStack()->endMacro();
}

void ZuSelectionFramePrivate::setAntiScaleRatio(double ratio) { antiScale = ratio; }
// The inverse of the zoom keeps buttons at a steady size on screen: zoom 0.5 gives 2. zoom must
// not be 0. The value is only stored here and takes effect at the next placeButtons or refit.
void ZuSelectionFramePrivate::onZoomChanged(double zoom) { antiScale = 1 / zoom; }

void ZuSelectionFramePrivate::remove()
{
    beginMacro(QStringLiteral("UndoTransaction"));
    // The loop runs over a copy, so it does not depend on delegates staying unchanged while items
    // are removed.
    const QList<ZuGraphicsItemDelegate *> all = delegates;
    for (ZuGraphicsItemDelegate *delegate : all)
        delegate->remove(true, false);
    endMacro();
    refit();
}

void ZuSelectionFramePrivate::duplicate()
{
    // Sorting first means the copies are made from the lowest item up.
    sortByZ();
    beginMacro(QStringLiteral("UndoTransaction"));
    // A copy of the list: every pushed step refits the page's selection frame.
    const QList<ZuGraphicsItemDelegate *> all = delegates;
    for (ZuGraphicsItemDelegate *delegate : all)
        delegate->duplicate();
    endMacro();
    refit();
}

void ZuSelectionFramePrivate::setColor(const QColor &color)
{
    sortByZ();
    beginMacro(QStringLiteral("UndoColor"));
    const QList<ZuGraphicsItemDelegate *> all = delegates;
    for (ZuGraphicsItemDelegate *delegate : all)
        delegate->setColor(color);
    endMacro();
    refit();
}

QColor ZuSelectionFramePrivate::color()
{
    // The answer is the colour of the lowest item, or white when nothing is enclosed. Asking for
    // it also leaves the delegate list sorted.
    sortByZ();
    return delegates.isEmpty() ? QColor(QStringLiteral("#FFFFFF")) : delegates.first()->color();
}

void ZuSelectionFramePrivate::changeZ(ZuZLayerController::moveDestination destination)
{
    ZuGraphicsScene *page = q->zuscene();
    if (!page)
        return;
    // Works on the page's selection, not on the delegate list, and sortedByZ drops the frame from
    // it.
    QList<QGraphicsItem *> items = ZuSelectionFrame::sortedByZ(page->selectedItems());
    // Up and bottom walk from the highest item down, down and top from the lowest up.
    QList<QGraphicsItem *> order = items;
    // The direction keeps the items' order among themselves. With A below B, sending B to the
    // bottom first and A after it leaves A below B again; the opposite walk would swap them.
    if (destination == ZuZLayerController::up || destination == ZuZLayerController::bottom)
        std::reverse(order.begin(), order.end());
    for (QGraphicsItem *item : qAsConst(order))
        page->changeZLevelTo(item, destination, false);
    // The whole selection becomes one undo command, given the ascending list rather than the
    // walking order.
    q->addSelectionUndo(items, destination);
}

void ZuSelectionFramePrivate::increaseZlevelUp() { changeZ(ZuZLayerController::up); }
void ZuSelectionFramePrivate::increaseZlevelTop() { changeZ(ZuZLayerController::top); }
void ZuSelectionFramePrivate::increaseZlevelDown() { changeZ(ZuZLayerController::down); }
void ZuSelectionFramePrivate::increaseZlevelBottom() { changeZ(ZuZLayerController::bottom); }

void ZuSelectionFramePrivate::groupItems() { qDebug() << "Grouping items"; }

void ZuSelectionFramePrivate::copyItems()
{
    ZuGraphicsScene *page = q->zuscene();
    if (!page)
        return;
    // All or nothing: a single delegate without ZuCopyable stops the copy for the whole selection.
    const bool allCopyable = std::all_of(delegates.cbegin(), delegates.cend(),
        [](ZuGraphicsItemDelegate *delegate) { return delegate->testZuFlags(ZuCopyable); });
    if (!allCopyable)
        return;
    const QList<ZuGraphicsItemDelegate *> all = delegates;
    for (ZuGraphicsItemDelegate *delegate : all) {
        // A null result is skipped, so copies can be shorter than the delegate list.
        // mouseMoveEvent drags the collected copies and mouseReleaseEvent records them for undo.
        if (QGraphicsItem *copy = page->multipleDuplicateItem(delegate->zuItem()))
            copies << copy;
    }
}

// ---- frame

ZuSelectionFrame::ZuSelectionFrame()
    : d(new ZuSelectionFramePrivate(this))
{
    // As a QObject child, the private part is deleted by the QObject base, after the destructor
    // body below has used it.
    d->setParent(this);
    setPen(Qt::NoPen);
    setData(ZuRole::Display, ZuRole::Hidden);
    setData(ZuRole::LayerType, int(itemLayerType::SelectionFrameLayer));
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

ZuSelectionFrame::~ZuSelectionFrame()
{
    // Buttons left out of the current list have no parent item to take them along.
    for (ZuDelegateButton *button : { d->deleteButton, static_cast<ZuDelegateButton *>(d->copyButton), d->topButton }) {
        // Buttons that still have a parent item, the frame or its toolbar, are deleted along with
        // that parent.
        if (button && !button->parentItem())
            delete button;
    }
}

int ZuSelectionFrame::type() const { return kType; }
QRectF ZuSelectionFrame::boundingRect() const { return rect(); }

QPainterPath ZuSelectionFrame::shape() const
{
    // The whole rectangle counts as a hit, so a press in the gap between two items still reaches
    // the frame.
    QPainterPath path;
    path.addRect(rect());
    return path;
}

void ZuSelectionFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setBrush(Qt::NoBrush);
    // The pen is set here because the item's own pen is Qt::NoPen.
    painter->setPen(QPen(d->paletteColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(rect());
}

QObject *ZuSelectionFrame::commands() const { return d; }

void ZuSelectionFrame::setEnclosedItems(QList<QGraphicsItem *> items)
{
    d->angle = 0;
    d->delegates.clear();
    ZuGraphicsScene *page = zuscene();
    // Starts with the low 16 bits set and is ANDed with each delegate's flags, so a flag survives
    // only if every enclosed item has it: 0111 and 0101 leave 0101. An empty list starts at 0 and
    // gets the delete button alone.
    int common = items.isEmpty() ? 0 : 0xFFFF;
    for (QGraphicsItem *item : qAsConst(items)) {
        ZuGraphicsItemDelegate *delegate = page ? page->getItemDelegate(item) : delegateOf(item);
        if (!delegate || delegate->isLocked())
            continue;
        d->delegates << delegate;
        common &= delegate->zuflags();
    }
    // The rectangle comes first because the buttons are placed against it. The old buttons must
    // then be cleared before the list is replaced, as clearButtons finds them through that list.
    setRect(d->unionOf(items));
    d->clearButtons();
    d->buttons = buttonsForFlags(QFlags<ZuGraphicsFlag>(common));
    d->placeButtons();
    if (rect().isEmpty())
        hide();
    // Can only hide the toolbar, never show it: a selection of one item or none goes without.
    if (d->bottomToolBar)
        d->bottomToolBar->setVisible(d->bottomToolBar->isVisible() && items.size() > 1);
    checkContainsCopyItems(items);
    if (scene())
        scene()->update();
}

// Builds the button list for a set of flags. The toolbar and each button are created on first need
// and then kept, so each signal is connected once however often the selection changes. Delete
// comes first in every list, and the list order decides the places on the toolbar.
QList<ZuDelegateButton *> ZuSelectionFrame::buttonsForFlags(QFlags<ZuGraphicsFlag> flags)
{
    if (!d->bottomToolBar) {
        d->bottomToolBar = new ZuGraphicsDelegateBottomItem(this);
        d->bottomToolBar->setWidget(new ZuDelegateButtonWidget);
        d->bottomToolBar->hide();
    }
    auto make = [](ZuDelegateButton *button, const QString &name) {
        button->setPressSvg(kImages + name + QStringLiteral("_pressed.svg"));
        return button;
    };
    if (!d->deleteButton) {
        d->deleteButton = make(
            new ZuDelegateButton(kImages + QStringLiteral("btn_delete.svg"), this, nullptr, Qt::BottomRightSection),
            QStringLiteral("btn_delete"));
        connect(d->deleteButton, &ZuDelegateButton::clicked, d, &ZuSelectionFramePrivate::remove);
    }
    QList<ZuDelegateButton *> out { d->deleteButton };
    if (flags & ZuCopyable) {
        if (!d->copyButton) {
            d->copyButton = new ZuCheckDelegateButton(
                kImages + QStringLiteral("btn_copy.svg"), this, nullptr, Qt::BottomRightSection);
            // The return value is dropped because make returns the base type, while copyButton
            // needs the derived one.
            make(d->copyButton, QStringLiteral("btn_copy"));
            // Marks the items selected on the page at the time of the click, which need not be the
            // enclosed ones. Passing d as the context ends the connection when the private part is
            // destroyed.
            connect(d->copyButton, &ZuDelegateButton::clicked, d, [this](bool checked) {
                ZuGraphicsScene *page = zuscene();
                if (!page)
                    return;
                const QList<QGraphicsItem *> selected = page->selectedItems();
                for (QGraphicsItem *item : selected) {
                    if (ZuGraphicsItemDelegate *delegate = delegateOf(item))
                        delegate->setCopyChecked(checked);
                }
            });
        }
        out << d->copyButton;
    }
    if (flags & ZuZOrderable) {
        if (!d->topButton) {
            d->topButton = make(
                new ZuDelegateButton(kImages + QStringLiteral("btn_top.svg"), this, nullptr, Qt::BottomRightSection),
                QStringLiteral("btn_top"));
            connect(d->topButton, &ZuDelegateButton::clicked, d, &ZuSelectionFramePrivate::increaseZlevelTop);
        }
        out << d->topButton;
    }
    return out;
}

QList<QGraphicsItem *> ZuSelectionFrame::enclosedGraphicsItems() const
{
    QList<QGraphicsItem *> items;
    for (ZuGraphicsItemDelegate *delegate : qAsConst(d->delegates))
        items << delegate->delegated();
    return items;
}

QList<ZuDelegateButton *> ZuSelectionFrame::buttons() const { return d->buttons; }
bool ZuSelectionFrame::isEmpty() const { return rect().isEmpty(); }

void ZuSelectionFrame::hideFrameItems()
{
    hide();
    // An empty list drops the delegates and shrinks the rectangle to nothing, so a later drag or
    // command has no items to act on.
    setEnclosedItems({});
}

bool ZuSelectionFrame::checkContainsCopyItems(QList<QGraphicsItem *> items)
{
    // Starting from true means that an empty list, or one without a ZuGraphicsItem, answers true
    // and checks the button.
    bool all = true;
    for (QGraphicsItem *item : qAsConst(items)) {
        if (dynamic_cast<ZuGraphicsItem *>(item) && !item->data(ZuRole::CopyChecked).toBool())
            all = false;
    }
    if (d->copyButton)
        d->copyButton->setChecked(all);
    return all;
}

void ZuSelectionFrame::updateRect()
{
    // Measures the enclosed items only, whereas setEnclosedItems measures the whole list it is
    // given. mouseMoveEvent calls this after each step so that frame and buttons follow the items.
    setRect(d->unionOf(enclosedGraphicsItems()));
    d->placeButtons();
    if (rect().isEmpty())
        hide();
}

void ZuSelectionFrame::updateBottomToolBarPosition()
{
    if (!d->bottomToolBar || !d->bottomToolBar->widget())
        return;
    const QRectF b = boundingRect();
    int count = 0;
    for (ZuDelegateButton *button : qAsConst(d->buttons))
        count += button->getSection() == Qt::BottomRightSection ? 1 : 0;
    QWidget *widget = d->bottomToolBar->widget();
    // 45 is the button pitch used in placeButtons, so the two must change together. Three buttons
    // give a width of 150, and with the frame's right edge at 500 the bar starts at x 340, ending
    // 10 short of the edge.
    widget->setFixedWidth(count * 45 + 15);
    d->bottomToolBar->setPos(b.right() - widget->width() - 10, b.bottom() + 5);
}

QColor ZuSelectionFrame::paletteColor() const { return d->paletteColor; }

void ZuSelectionFrame::setPaletteColor(const QColor &color)
{
    d->paletteColor = color;
    update();
}

QGraphicsView *ZuSelectionFrame::viewPort() const
{
    QGraphicsScene *page = scene();
    // Takes the first view when the page has several, and gives null without a scene or a view.
    return page && !page->views().isEmpty() ? page->views().first() : nullptr;
}

// Null while the frame is in no scene or in one of another class, so each caller tests it.
ZuGraphicsScene *ZuSelectionFrame::zuscene() const { return qobject_cast<ZuGraphicsScene *>(scene()); }

void ZuSelectionFrame::addSelectionUndo(QList<QGraphicsItem *> items, ZuZLayerController::moveDestination destination)
{
    ZuGraphicsScene *page = zuscene();
    // The empty test also guards items.first() below.
    if (!page || items.isEmpty())
        return;
    page->pushUndoCommand(new ZuGraphicsItemZLevelUndoCommand(
        page, items, items.first()->data(ZuRole::AssignedZ).toDouble(), destination));
}

QList<QGraphicsItem *> ZuSelectionFrame::sortedByZ(const QList<QGraphicsItem *> &items)
{
    QList<QGraphicsItem *> out;
    // Reading the input backwards before a stable sort is what reverses equal values: A and B,
    // both at z 1, come out as B, A.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        // The frame is selectable, so it can turn up in a page's selection and must not be
        // restacked with the items.
        if ((*it)->type() != kType)
            out << *it;
    }
    std::stable_sort(
        out.begin(), out.end(), [](QGraphicsItem *a, QGraphicsItem *b) { return storedZ(a) < storedZ(b); });
    return out;
}

void ZuSelectionFrame::translateItem(QGraphicsItem *, const QPointF &) { }
void ZuSelectionFrame::updateScale() { setScale(-1); }

void ZuSelectionFrame::hoverEnterEvent(QGraphicsSceneHoverEvent *) { setCursor(Qt::SizeAllCursor); }
void ZuSelectionFrame::hoverLeaveEvent(QGraphicsSceneHoverEvent *) { setCursor(Qt::ArrowCursor); }

void ZuSelectionFrame::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The base handler is not called in any of the three mouse methods, so the frame's own
    // position stays put although it is flagged movable. Points in frame coordinates therefore
    // remain comparable during a drag.
    event->accept();
    d->pressPoint = d->lastPoint = event->pos();
    d->lastDelta = QPointF();
    d->angle = 0;
    ZuGraphicsScene *page = zuscene();
    const bool onSomething = page && !page->items(event->scenePos()).isEmpty();
    // The mode holds for the whole drag: move when the page reports an item under the pointer,
    // rotate when it reports none or there is no page.
    d->mode = onSomething ? ZuSelectionFramePrivate::MoveDrag : ZuSelectionFramePrivate::RotateDrag;
    // Each step opened here is meant for commitUndoStep in mouseReleaseEvent.
    for (ZuGraphicsItemDelegate *delegate : qAsConst(d->delegates))
        delegate->startUndoStep();
}

void ZuSelectionFrame::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    if (d->mode == ZuSelectionFramePrivate::NoDrag)
        return;
    const QPointF delta = event->pos() - d->pressPoint;
    const bool copying = (d->copyButton && d->copyButton->isChecked()) || (event->modifiers() & Qt::ControlModifier);
    // A copy drag waits until the pointer is more than 10 units away on either axis, so a small
    // slip makes no copies. Nothing moves until then, and lastDelta is not updated. In a drag that
    // copies from the start, the first move after copying therefore applies the full distance, say
    // 14, and the copies catch up with the pointer.
    if (copying && !d->copyRan) {
        if (qAbs(delta.x()) > 10 || qAbs(delta.y()) > 10) {
            d->copyItems();
            // Set even if copyItems made nothing; the rest of the drag then moves no items, as
            // copies is empty.
            d->copyRan = true;
        }
        return;
    }
    const QList<QGraphicsItem *> moved = d->copyRan ? d->copies : enclosedGraphicsItems();
    if (d->mode == ZuSelectionFramePrivate::MoveDrag) {
        // Only the part not yet applied is added: pointer offsets of 5 and then 12 give steps of 5
        // and 7.
        for (QGraphicsItem *item : moved)
            translateTransform(item, delta - d->lastDelta);
    } else {
        const QPointF c = mapToScene(rect().center());
        // angleTo measures counter-clockwise, while rotate turns clockwise for positive angles in
        // a scene whose y axis points down, hence the minus sign below.
        const double step = QLineF(c, mapToScene(d->lastPoint)).angleTo(QLineF(c, event->scenePos()));
        for (QGraphicsItem *item : moved) {
            const QPointF local = item->mapFromScene(c);
            // Qt applies the product from left to right: the centre moves to the origin, the item
            // turns, the centre moves back. With true, the result acts before the item's present
            // transform, in its own coordinates, which is why the centre was mapped into the item.
            item->setTransform(QTransform::fromTranslate(-local.x(), -local.y()) * QTransform().rotate(-step)
                    * QTransform::fromTranslate(local.x(), local.y()),
                true);
        }
        d->angle -= step;
        qDebug() << "curAngle" << d->angle;
    }
    updateRect();
    d->lastPoint = event->pos();
    d->lastDelta = delta;
}

void ZuSelectionFrame::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    d->pressPoint = d->lastPoint = d->lastDelta = QPointF();
    ZuGraphicsScene *page = zuscene();
    // After a copy drag only the copies are recorded, one push for each inside a single macro, and
    // the steps started on the originals at the press are not committed.
    if (d->copyRan && page) {
        d->beginMacro(QStringLiteral("UndoTransaction"));
        for (QGraphicsItem *copy : qAsConst(d->copies))
            page->multipleDuplicateItemPushUndoStack(copy);
        d->endMacro();
    } else if (d->mode != ZuSelectionFramePrivate::NoDrag) {
        d->beginMacro(QStringLiteral("UndoTransaction"));
        const QList<ZuGraphicsItemDelegate *> all = d->delegates;
        // Each delegate is told its index and the total, so it can know its place in the macro.
        for (int i = 0; i < all.size(); ++i)
            all.at(i)->commitUndoStep(i, all.size());
        d->endMacro();
    }
    // Resets the drag state for the next press. Clearing copies drops only the pointers; the
    // copied items themselves are not deleted here.
    d->copyRan = false;
    d->mode = ZuSelectionFramePrivate::NoDrag;
    d->copies.clear();
}
