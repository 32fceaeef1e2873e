/*
 * Places the members' video tiles, either in a strip along one edge of the video area or floating
 * above it, and keeps them in step with the teacher's arrangement. m_tiles holds every tile, and
 * being an item of m_stripBox is what makes a tile a strip tile. A local drag runs through
 * onFirstMove and onMouseRelease to placeReleased, and the teacher's result goes out through
 * report. A received change enters at onVideoChanged, which reuses those same steps.
 * m_detachedByDrag carries from the first move to the release whether the tile came out of the
 * strip.
 */
#include "zuvideoglayout.h"

#include "videocontrol.h"
#include "zuvideoitemwidget.h"

#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QBoxLayout>
#include <QDebug>
#include <QSpacerItem>

namespace {
const QString kTopic = QStringLiteral("org/chengling/ZuRemote/videoLayout");
// Dynamic property on each tile that holds its stacking number; it is compared with m_topNumber to
// tell whether the tile is already the topmost.
const char *const kValueZ = "valueZ";
constexpr int kSecondSlot = Content_Video;
// A floating tile's frame: its picture is inset by this much on every side, and the geometry on the
// wire is the picture's.
constexpr int kFrame = 6;
// A 640 x 360 picture, which is 16:9, plus the frame of 6 on each side.
const QSize kFloatSize(652, 372);

int itemW() { return ZuUIHelper::videoItemWidth(); }
int itemH() { return ZuUIHelper::videoItemHeight(); }
int areaW() { return ZuUIHelper::widgetWidth16Ratio9(); }
int areaH() { return ZuUIHelper::widgetHeight16Ratio9(); }
} // namespace

ZuVideoGLayout::ZuVideoGLayout(bool isTeacher, QWidget *parent)
    : QGridLayout(parent)
    , m_teacher(isTeacher)
{
    initUI();
    initConnect();
}

// The tiles belong to the video widget, the second page to the content area.
ZuVideoGLayout::~ZuVideoGLayout() { m_tiles.clear(); }

void ZuVideoGLayout::initUI()
{
    setContentsMargins(0, 0, 0, 0);
    m_stripBox = new QBoxLayout(QBoxLayout::LeftToRight);
    m_stripBox->setContentsMargins(0, 0, 0, 0);
    m_stripBox->setSpacing(0);
    // The strip starts and ends with a spacer, and the tiles stay between them. Both expand alike,
    // which centres the tiles, and the insert positions used below rely on the two being there.
    // The layout owns them; the members only allow resizing them later.
    m_spacerA = new QSpacerItem(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_spacerB = new QSpacerItem(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_stripBox->addItem(m_spacerA);
    m_stripBox->addItem(m_spacerB);
    addLayout(m_stripBox, 0, 0, Qt::AlignTop);

    m_secondPage = new QWidget;
    m_secondTile = new ZuVideoItemWidget;
    m_secondTile->setIsMovableResize(false);
    m_secondTile->setUserInfoVisible(false);
    m_secondBox = new QBoxLayout(QBoxLayout::TopToBottom);
    m_secondBox->setContentsMargins(0, 0, 0, 0);
    m_secondBox->setSpacing(0);
    // The stretch stands before the tile, so it fills the side from which the box direction
    // starts. updateSecondVideoSize turns the box so that this is the strip's side.
    m_secondBox->addStretch();
    m_secondBox->addWidget(m_secondTile, 0, Qt::AlignCenter);
    updateSecondVideoSize(m_kind);
    m_secondPage->setLayout(m_secondBox);
    ZuRoomMainControl::getInstance()->addContentWidget(m_secondPage, Content_Video);
}

void ZuVideoGLayout::initConnect()
{
    VideoControl *control = VideoControl::getInstance();
    connect(control, &VideoControl::userAdd, this, &ZuVideoGLayout::onUserAdd);
    connect(control, &VideoControl::userRemove, this, &ZuVideoGLayout::removeVideo);
    connect(control, &VideoControl::userUpdate, this, &ZuVideoGLayout::onUserUpdate);
    connect(control, &VideoControl::dataChanged, this, &ZuVideoGLayout::onDataChanged);
    connect(control, &VideoControl::secondAdd, this, &ZuVideoGLayout::onSecondAdd);
    connect(control, &VideoControl::secondRemove, this, &ZuVideoGLayout::onSecondRemove);
    connect(control, &VideoControl::secondYuv, this, &ZuVideoGLayout::onSecondYuv);
    connect(control, &VideoControl::videoChanged, this, &ZuVideoGLayout::onVideoChanged);
}

ZuVideoItemWidget *ZuVideoGLayout::tileOf(const Sdk::User &user) const
{
    // Linear search with the user type's own comparison; null when the user has no tile, which
    // each caller has to check.
    for (ZuVideoItemWidget *tile : m_tiles) {
        if (tile->user() == user)
            return tile;
    }
    return nullptr;
}

ZuVideoItemWidget *ZuVideoGLayout::tileOf(const QString &userId) const
{
    for (ZuVideoItemWidget *tile : m_tiles) {
        if (tile->user().userId() == userId)
            return tile;
    }
    return nullptr;
}

bool ZuVideoGLayout::isInStrip(QWidget *tile) const { return m_stripBox->indexOf(tile) >= 0; }

void ZuVideoGLayout::addVideo(const Sdk::User &user)
{
    // Without both spacers, position 1 would not lie between them.
    if (m_stripBox->count() < 2)
        return;
    auto *tile = new ZuVideoItemWidget(ZuRoomMainControl::getInstance()->videoWidget());
    tile->setMovable(m_teacher);
    tile->setIsMovableResize(m_teacher);
    tile->setUser(user);
    tile->setProperty(kValueZ, -1);
    // A tile that joins while the strip is collapsed starts hidden like the others.
    tile->setVisible(m_videoVisible);
    tile->setMovableRect(QRect(0, 0, areaW(), areaH()));
    connect(tile, &ZuMovableResizeWidget::sigFirstMove, this, &ZuVideoGLayout::onFirstMove);
    connect(tile, &ZuMovableResizeWidget::sigMouseRelease, this, &ZuVideoGLayout::onMouseRelease);
    m_tiles.append(tile);
    // Directly after the opening spacer, so the newest tile comes first in the strip.
    m_stripBox->insertWidget(1, tile);
}

void ZuVideoGLayout::removeVideo(const Sdk::User &user)
{
    ZuVideoItemWidget *tile = tileOf(user);
    if (!tile)
        return;
    // Taken out of the list before it is released, so that a later frame or change for this user
    // no longer finds the tile.
    m_tiles.removeOne(tile);
    tile->release();
}

void ZuVideoGLayout::onUserAdd(const Sdk::User &user)
{
    // A repeated add for a known user refreshes the existing tile instead of creating a second
    // one.
    if (ZuVideoItemWidget *tile = tileOf(user))
        tile->setUser(user);
    else
        addVideo(user);
}

void ZuVideoGLayout::onUserUpdate(const Sdk::User &user)
{
    if (ZuVideoItemWidget *tile = tileOf(user))
        tile->setUser(user);
}

void ZuVideoGLayout::onDataChanged(const QString &userId, int width, int height, const QByteArray &arr)
{
    // Frames of a user without a tile are dropped.
    if (ZuVideoItemWidget *tile = tileOf(userId))
        tile->setYuvData(width, height, arr);
}

void ZuVideoGLayout::onSecondAdd(const QString &userId, const QString &userName)
{
    ZuMainController::getInstance()->sendCtkMsg(kTopic,
        { { QStringLiteral("title"), QStringLiteral("secondAdd") }, { QStringLiteral("userId"), userId },
            { QStringLiteral("userName"), userName } });
    ZuRoomMainControl::getInstance()->setCurrentContentWidget(Content_Video);
}

void ZuVideoGLayout::onSecondRemove()
{
    ZuMainController::getInstance()->sendCtkMsg(
        kTopic, { { QStringLiteral("title"), QStringLiteral("secondRemove") } });
    ZuRoomMainControl::getInstance()->setCurrentContentWidget(Content_Main);
}

void ZuVideoGLayout::onSecondYuv(int width, int height, const QByteArray &arr)
{
    m_secondTile->setYuvData(width, height, arr);
}

// The first move of a drag takes a strip tile out of the strip; it stays where it is, floating.
void ZuVideoGLayout::onFirstMove()
{
    auto *tile = qobject_cast<ZuVideoItemWidget *>(sender());
    // Cleared before the checks, so that dragging a tile that already floats does not inherit the
    // answer of an earlier drag.
    m_detachedByDrag = false;
    if (!tile || !isInStrip(tile))
        return;
    m_stripBox->removeWidget(tile);
    m_detachedByDrag = true;
}

void ZuVideoGLayout::select(ZuVideoItemWidget *tile)
{
    // Clearing all the tiles first leaves exactly one checked, whichever was checked before.
    for (ZuVideoItemWidget *other : qAsConst(m_tiles))
        other->setChecked(false);
    tile->setChecked(true);
}

void ZuVideoGLayout::raiseNumber(ZuVideoItemWidget *tile)
{
    // Only the number changes here; the widget's place in the stacking order does not. The new
    // number is higher than the last one given, and a tile that holds it is not raised again.
    ++m_topNumber;
    tile->setProperty(kValueZ, m_topNumber);
}

void ZuVideoGLayout::report(int action, ZuVideoItemWidget *tile, const QRect &geometry, qint64 z)
{
    // The size of the sender's area travels with the geometry, because the receiver needs it to
    // scale the numbers to its own area.
    VideoControl::getInstance()->changeVideo(action, tile->user().userId(), areaW(), areaH(), geometry.x(),
        geometry.y(), geometry.width(), geometry.height(), int(z));
}

// Every member's release selects the tile; only the teacher's moves, resizes and raises are reported.
void ZuVideoGLayout::onMouseRelease()
{
    auto *tile = qobject_cast<ZuVideoItemWidget *>(sender());
    if (!tile || !m_tiles.contains(tile))
        return;
    const int op = tile->operateAction();
    select(tile);
    if (m_teacher) {
        // The range test depends on the resize actions being consecutive in the enum, from top
        // left to bottom right.
        if (op >= ZuMovableResizeWidget::Action_ResizeTopLeft
            && op <= ZuMovableResizeWidget::Action_ResizeBottomRight) {
            report(VideoControl::VideoResized, tile, tile->geometry().adjusted(kFrame, kFrame, -kFrame, -kFrame), 0);
        } else if (op == ZuMovableResizeWidget::Action_Move) {
            // A release in this state places nothing. It raises a floating tile, and only if that
            // tile is not already on top, so repeated clicks send one report.
            if (!isInStrip(tile) && tile->property(kValueZ).toLongLong() != m_topNumber) {
                raiseNumber(tile);
                report(VideoControl::VideoRaised, tile, tile->geometry(), m_topNumber);
            }
            return;
        }
    }
    // Action_Moving marks the end of a real drag. This runs for every member, since placing the
    // tile is local; what is sent is decided further down by m_teacher.
    if (op == ZuMovableResizeWidget::Action_Moving)
        placeReleased(tile);
}

// A dragged tile lands: on a strip item it goes back into the strip there; a tile that left the strip
// in this drag floats at the big size; a tile that already floated stays where it was dropped. Either
// floating tile is pushed off the band it still overlaps.
void ZuVideoGLayout::placeReleased(ZuVideoItemWidget *tile)
{
    // Kept from before any resizing: whether the tile overlaps the band is judged by where and at
    // what size it was dropped.
    const QRect dropped = tile->geometry();
    bool stripUsable = true;
    if (dropIntoStrip(tile, &stripUsable) || isInStrip(tile))
        return;
    const bool overBand = dropped.intersects(bandRect());
    if (m_detachedByDrag) {
        // The limits come before the resize, because a strip tile has a fixed size that would hold
        // it back. The maximum height leaves room for the top strip: in an area 720 high with
        // items 90 high it is 629, so a tile pushed down to y = 90 still ends inside the area.
        tile->setMinimumSize(itemW() + 2 * kFrame, itemH() + 2 * kFrame);
        tile->setMaximumSize(areaW(), areaH() - itemH() - 1);
        tile->resize(kFloatSize);
        tile->setBigShow(true);
        // Must follow the resize, since for the right-hand band the new x depends on the tile's
        // width.
        if (overBand)
            pushOffBand(tile);
        if (m_teacher) {
            if (tile->property(kValueZ).toLongLong() != m_topNumber)
                raiseNumber(tile);
            report(
                VideoControl::VideoOut, tile, tile->geometry().adjusted(kFrame, kFrame, -kFrame, -kFrame), m_topNumber);
        }
        return;
    }
    // With an unusable strip, for example a collapsed one, there is no band to keep clear, and the
    // tile stays where it was dropped.
    if (stripUsable && overBand)
        pushOffBand(tile);
    if (m_teacher)
        report(VideoControl::VideoMoved, tile, tile->geometry(), 0);
}

// The strip's items, each widened by the spacing and cut to the half that faces the board; a drop on
// one of them inserts the tile after it (before the closing spacer at the strip's end). A hidden tile
// or an item without area makes the strip unusable for pushing off the band.
bool ZuVideoGLayout::dropIntoStrip(ZuVideoItemWidget *tile, bool *stripUsable)
{
    const QRect dropped = tile->geometry();
    const int s = m_stripBox->spacing();
    const int count = m_stripBox->count();
    for (int i = 0; i < count; ++i) {
        QLayoutItem *item = m_stripBox->itemAt(i);
        // A hidden tile is no drop target, but the search goes on with the remaining items.
        if (item->widget() && item->widget()->isHidden()) {
            *stripUsable = false;
            continue;
        }
        QRect g = item->geometry();
        // The spacers of a collapsed strip have no extent across it, so the search ends here at
        // the first of them.
        if (g.width() == 0 || g.height() == 0) {
            *stripUsable = false;
            break;
        }
        // In kind 0 the target is the upper half of the item. At spacing 0, an item of 160 x 90 at
        // (320, 0) gives the rectangle (320, 0, 160, 45), so a tile that only touches the lower
        // half stays floating.
        if (m_kind == 0) {
            g.setWidth(g.width() + s);
            g.setHeight(g.height() / 2);
        } else if (m_kind == 1) {
            g.setLeft(g.x() + (g.width() + s) / 2 - s);
            g.setWidth((g.width() + s) / 2);
            g.setHeight(g.height() + s);
        } else if (m_kind == 2) {
            g.setLeft(g.x() - s);
            g.setWidth((g.width() + s) / 2);
            g.setHeight(g.height() + s);
        }
        if (!dropped.intersects(g) || item->widget() == tile)
            continue;
        // A tile that left the strip and returned within one drag was never reported as out, so
        // there is nothing to take back. Otherwise the drop geometry is sent, which lets receivers
        // replay the drop.
        if (m_teacher && !m_detachedByDrag)
            report(VideoControl::VideoBack, tile, dropped, 0);
        // Replaces the wide limits of a floating tile, so the strip cannot stretch it.
        tile->setFixedSize(itemW(), itemH());
        tile->setBigShow(false);
        // Keeps the spacers at the two ends. With a spacer, three tiles and a spacer, a drop on
        // item 0 inserts at 1, on item 2 at 3, and on the closing spacer, item 4, at 4.
        m_stripBox->insertWidget(i == count - 1 ? i : i + 1, tile);
        return true;
    }
    return false;
}

// The band along the strip's edge inside the area (0, 0, W, H); none in kind 3.
QRect ZuVideoGLayout::bandRect() const
{
    const QRect area(0, 0, areaW(), areaH());
    if (m_kind == 0)
        return QRect(0, 0, area.width(), itemH());
    // QRect::right() is the last column inside. With an area 1280 wide and items 160 wide, the
    // band starts at 1279 - 160 = 1119.
    if (m_kind == 1)
        return QRect(area.right() - itemW(), 0, itemW(), area.height());
    if (m_kind == 2)
        return QRect(0, 0, itemW(), area.height());
    // A null rectangle intersects nothing, so in kind 3 no tile counts as lying over a band.
    return QRect();
}

void ZuVideoGLayout::pushOffBand(ZuVideoItemWidget *tile)
{
    const QRect area(0, 0, areaW(), areaH());
    // Only the coordinate across the band changes. Using the numbers of bandRect, a tile 652 wide
    // moves to x = 1279 - 160 - 652 = 467 in kind 1 and ends at 1118, right beside the band.
    if (m_kind == 0)
        tile->move(tile->x(), itemH());
    else if (m_kind == 1)
        tile->move(area.right() - itemW() - tile->width(), tile->y());
    else if (m_kind == 2)
        tile->move(area.left() + itemW(), tile->y());
}

// A received change is taken out of the strip as a local drag would take it.
void ZuVideoGLayout::detach(ZuVideoItemWidget *tile)
{
    // The emit calls onFirstMove directly with the tile as sender(), so the tile is out of the
    // strip and m_detachedByDrag is set when it returns. For a floating tile the flag is cleared
    // instead, because a replayed release reads it and it may still hold the result of a local
    // drag.
    if (isInStrip(tile))
        emit tile->sigFirstMove();
    else
        m_detachedByDrag = false;
}

void ZuVideoGLayout::enlarge(ZuVideoItemWidget *tile, const QRect &geometry)
{
    // As in placeReleased, the limits come first: setGeometry is bound by them, and a tile fresh
    // from the strip is still fixed at item size.
    tile->setMinimumSize(itemW() + 2 * kFrame, itemH() + 2 * kFrame);
    tile->setMaximumSize(areaW(), areaH() - itemH() - 1);
    tile->setBigShow(true);
    tile->setGeometry(geometry);
}

namespace {
// A received geometry stays inside the local video area, whatever the sender's numbers.
void keepInArea(QWidget *tile)
{
    // The inner qMax keeps the upper bound from going below 0 when the tile is larger than the
    // area; such a tile goes to 0. In an area 1280 wide, a tile 652 wide that arrives at x = 700
    // is moved back to 628.
    const int x = qBound(0, tile->x(), qMax(0, areaW() - tile->width()));
    const int y = qBound(0, tile->y(), qMax(0, areaH() - tile->height()));
    if (QPoint(x, y) != tile->pos())
        tile->move(x, y);
}
} // namespace

// The teacher's change, scaled from the teacher's area to this one. The geometry of changes 2, 4 and
// 5 is the picture's: the tile grows by its frame again.
void ZuVideoGLayout::onVideoChanged(
    const QString &id, int action, int parentWidth, int parentHeight, int x, int y, int width, int height, int z)
{
    ZuVideoItemWidget *tile = tileOf(id);
    if (!tile)
        return;
    // The width is the divisor of the scale below, so a size of zero or less is refused before
    // anything is changed.
    if (parentWidth <= 0 || parentHeight <= 0) {
        qWarning() << "ZuVideoGLayout: change" << action << "of" << id << "refused, parent size" << parentWidth
                   << parentHeight;
        return;
    }
    // One factor, taken from the widths, serves both axes, as the areas are 16:9. With 1280 at the
    // sender and 640 here it is 0.5: a picture of 640 x 360 at (300, 200) becomes a tile of 332 x
    // 192 at (144, 94), frame included.
    const float r = float(double(areaW()) / parentWidth);
    const QPoint at(int(x * r), int(y * r));
    const QRect grown(
        int(x * r - kFrame), int(y * r - kFrame), int(width * r + 2 * kFrame), int(height * r + 2 * kFrame));
    auto moveTo = [tile](const QPoint &p) {
        tile->move(p);
        keepInArea(tile);
    };
    auto grow = [this, tile, grown] {
        enlarge(tile, grown);
        keepInArea(tile);
    };
    switch (action) {
    case VideoControl::VideoMoved:
        detach(tile);
        moveTo(at);
        break;
    case VideoControl::VideoResized:
        detach(tile);
        grow();
        break;
    case VideoControl::VideoBack:
        detach(tile);
        // With a size given, the teacher's drop is replayed: the tile goes to the scaled place and
        // a release in the moving state sends it through placeReleased, which looks for the strip
        // item under it. Without a size there is no place to replay, and the tile goes to the end
        // of the strip.
        if (width != 0 && height != 0) {
            moveTo(at);
            tile->setOperateAction(ZuMovableResizeWidget::Action_Moving);
            emit tile->sigMouseRelease();
            // The release has been handled by now, since the emit is a direct call; the tile must
            // not keep the moving state.
            tile->setOperateAction(ZuMovableResizeWidget::Action_Move);
        } else {
            putBack(tile);
        }
        // The replayed drop can miss every item of the local strip. The change still means back in
        // the strip, so the tile is then put at its end.
        if (!isInStrip(tile))
            putBack(tile);
        break;
    case VideoControl::VideoRaised:
        // A tile that already floats keeps its own geometry and is only restacked. One still in
        // the strip has missed being taken out, so it gets the sent geometry first.
        if (isInStrip(tile)) {
            detach(tile);
            grow();
        } else {
            m_detachedByDrag = false;
        }
        select(tile);
        tile->setProperty(kValueZ, z);
        tile->raise();
        break;
    case VideoControl::VideoOut:
        detach(tile);
        moveTo(at);
        grow();
        select(tile);
        tile->setProperty(kValueZ, z);
        // The tile may come from a collapsed strip, where it was hidden.
        tile->show();
        tile->raise();
        break;
    default:
        break;
    }
}

// A tile put back takes the strip's visibility: the plug-in hides or shows the strip before it
// restores, so a floating tile put back into a collapsed strip would stay shown in it otherwise.
void ZuVideoGLayout::putBack(ZuVideoItemWidget *tile)
{
    tile->setFixedSize(itemW(), itemH());
    tile->setBigShow(false);
    // The count is read before the insertion, so this is the closing spacer's index and the tile
    // lands just before it, behind the other tiles.
    m_stripBox->insertWidget(m_stripBox->count() - 1, tile);
    tile->setVisible(m_videoVisible && m_kind != 3);
}

void ZuVideoGLayout::sizeSpacers(int w, int h, QSizePolicy::Policy hPolicy, QSizePolicy::Policy vPolicy)
{
    m_spacerA->changeSize(w, h, hPolicy, vPolicy);
    m_spacerB->changeSize(w, h, hPolicy, vPolicy);
    // A spacer does not tell its layout about a new size; without this the strip would go on using
    // the cached one.
    m_stripBox->invalidate();
}

void ZuVideoGLayout::setLayoutType(int kind, bool restore)
{
    // Stored first, because putBack and updateSecondVideoSize below work from the new kind.
    m_kind = kind;
    if (kind == 0) {
        m_stripBox->setDirection(QBoxLayout::LeftToRight);
        m_stripAlignment = Qt::AlignTop;
        setAlignment(m_stripBox, m_stripAlignment);
        // The spacers expand along the strip only, which shares the spare length between its two
        // ends.
        sizeSpacers(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    } else if (kind == 1 || kind == 2) {
        m_stripBox->setDirection(QBoxLayout::TopToBottom);
        m_stripAlignment = kind == 1 ? Qt::AlignRight : Qt::AlignLeft;
        setAlignment(m_stripBox, m_stripAlignment);
        sizeSpacers(itemW(), itemH(), QSizePolicy::Minimum, QSizePolicy::Expanding);
    } else if (kind == 3) {
        // Hides floating tiles as well as those in the strip. Going back to another kind does not
        // show the strip's tiles here; setVideoVisible does that.
        for (ZuVideoItemWidget *tile : qAsConst(m_tiles))
            tile->hide();
    }
    for (ZuVideoItemWidget *tile : qAsConst(m_tiles)) {
        tile->setButtonDirection(kind);
        // Without restore, floating tiles stay where they are and only the strip turns.
        if (restore && !isInStrip(tile))
            putBack(tile);
    }
    updateSecondVideoSize(m_kind);
}

void ZuVideoGLayout::setVideoVisible(bool visible)
{
    m_videoVisible = visible;
    // Read from the box and not from m_kind, since kind 3 leaves the strip's direction as it was.
    const bool across = m_stripBox->direction() == QBoxLayout::LeftToRight;
    for (int i = 0; i < m_stripBox->count(); ++i) {
        // The spacers have no widget and are passed over. Floating tiles are not items of the box,
        // so collapsing the strip leaves them on screen.
        if (QWidget *widget = m_stripBox->itemAt(i)->widget())
            widget->setVisible(visible);
    }
    // A shown strip gets spacers of item size. A collapsed one gets spacers with no extent across
    // it, so that it takes up no room there; dropIntoStrip recognises it by that.
    if (visible && across)
        sizeSpacers(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    else if (visible)
        sizeSpacers(itemW(), itemH(), QSizePolicy::Minimum, QSizePolicy::Expanding);
    else if (across)
        sizeSpacers(itemW(), 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        sizeSpacers(0, itemH(), QSizePolicy::Fixed, QSizePolicy::Expanding);
    // While the strip is collapsed the second video may fill the whole area; when it is shown
    // again the strip's share is taken off.
    if (visible)
        updateSecondVideoSize(m_kind);
    else if (m_secondTile)
        m_secondTile->setFixedSize(areaW(), areaH());
}

void ZuVideoGLayout::updateSecondVideoSize(int kind)
{
    if (!m_secondBox || !m_secondTile)
        return;
    const int w = areaW();
    const int h = areaH();
    QSize box(w, h);
    if (kind == 0) {
        m_secondBox->setDirection(QBoxLayout::TopToBottom);
        box = QSize(w, h - itemH());
    } else if (kind == 1 || kind == 2) {
        // The stretch is the box's first item, so right to left puts it under a strip at the right
        // and left to right under one at the left, with the video on the free side.
        m_secondBox->setDirection(kind == 1 ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
        box = QSize(w - itemW(), h);
    } else {
        m_secondTile->setFixedSize(w, h);
        return;
    }
    // The largest 16:9 size that fits the remaining box. With an area of 1280 x 720 and items of
    // 160 x 90, kind 0 leaves 1280 x 630 and kinds 1 and 2 leave 1120 x 720; both give 1120 x 630.
    m_secondTile->setFixedSize(QSize(16, 9).scaled(box, Qt::KeepAspectRatio));
}
