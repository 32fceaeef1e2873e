/*
 * Builds one member's tile from layers that share a grid cell, and brings frames from the
 * delivering thread to the screen. A frame passes from setYuvData to the converter, whose finished
 * signal leads through onImageConverted to the renderer; apart from that, updateUser arms a flag
 * that lets the next accepted frame turn the stack to the picture page. m_lock guards the two
 * flags that threads share, m_awaitFirstFrame and m_closing. The selection is held by the border
 * button: onToggled shows its effects, and an application-wide event filter clears it. Frames may
 * still be arriving when a tile ends, so release() closes the tile to them before it is deleted.
 */
#include "zuvideoitemwidget.h"

#include "convertthread.h"
#include "videocontrol.h"
#include "zuretranslate.h"
#include "zutilenamelabel.h"
#include "zuvideotileparts.h"
#include "zuwidgetrenderer.h"

#include "usersession.h"
#include "zuborderbutton.h"
#include "zuimagebutton.h"
#include "zuimagelabel.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QStackedWidget>

namespace {

// Page numbers follow the order in which initUI adds the pages to m_pages; changing the order of
// those addWidget calls without these constants would show the wrong page.
constexpr int kPageNoPicture = 0;
constexpr int kPageRenderer = 1;
// Pixels added on each side of a 14 by 14 corner handle when a press is tested, so that a resize
// can start anywhere in a 54 by 54 square.
constexpr int kHandleReach = 20;

bool isLocalMaster() { return UserSession::getInstance()->isMaster(); }

} // namespace

ZuVideoItemWidget::ZuVideoItemWidget(QWidget *parent)
    : ZuMovableResizeWidget(parent)
{
    // The buttons must exist before connectButtons gets their pointers.
    initUI();
    connectButtons(this, m_borderButton, m_cameraButton, m_micButton);
    m_converter = new ConvertThread;
    connect(m_converter, &ConvertThread::convertFinished, this, &ZuVideoItemWidget::onImageConverted);
}

ZuVideoItemWidget::~ZuVideoItemWidget()
{
    // Removed first, so that no application event reaches eventFilter while the tile is being
    // taken down.
    qApp->removeEventFilter(this);
    // The converter was made without a parent, so nothing else deletes it.
    delete m_converter;
}

// The layers share cell 0,0 of their grids, and a child created later stands above its earlier
// siblings. The order of creation therefore decides what covers what: picture, border frame, name
// bar and buttons, then the corner handles on top.
void ZuVideoItemWidget::initUI()
{
    setFixedSize(ZuUIHelper::videoItemWidth(), ZuUIHelper::videoItemHeight());
    auto *mainGrid = new QGridLayout(this);
    mainGrid->setContentsMargins(0, 0, 0, 0);
    mainGrid->setSpacing(0);

    m_borderButton = ZuVideoTile::newBorderButton(this, &m_borderBox);
    mainGrid->addLayout(m_borderBox, 0, 0);

    m_renderer = new ZuWidgetRenderer(this);
    m_pages = new QStackedWidget(this);
    auto *noPicture = new QWidget(m_pages);
    noPicture->setObjectName(QStringLiteral("WidgetNoPicture"));
    noPicture->setAttribute(Qt::WA_StyledBackground);
    noPicture->setStyleSheet(QStringLiteral("QWidget#WidgetNoPicture{background: #2E3249;}"));
    auto *noPictureBox = new QVBoxLayout(noPicture);
    noPictureBox->setContentsMargins(0, 0, 0, 0);
    noPictureBox->setSpacing(9);
    noPictureBox->addStretch();
    noPictureBox->addWidget(
        new ZuImageLabel(QStringLiteral(":/images/no_picture.svg"), true, noPicture), 0, Qt::AlignHCenter);
    auto *noPictureText = new QLabel(noPicture);
    ZuRetranslate::bind(noPictureText, [noPictureText] { noPictureText->setText(tr("no picture")); });
    noPictureText->setStyleSheet(QStringLiteral("font-size: 14px;color: #565E8A;"));
    noPictureBox->addWidget(noPictureText, 0, Qt::AlignHCenter);
    noPictureBox->addStretch();
    m_pages->addWidget(noPicture);
    m_pages->addWidget(m_renderer);

    m_pictureGrid = new QGridLayout;
    m_pictureGrid->setContentsMargins(0, 0, 0, 0);
    m_pictureGrid->setSpacing(0);
    m_pictureGrid->addWidget(m_pages, 0, 0);
    m_borderFrame = ZuVideoTile::newBorderFrame(this, ZuVideoTile::kBorderUnselected);
    m_pictureGrid->addWidget(m_borderFrame, 0, 0);
    mainGrid->addLayout(m_pictureGrid, 0, 0);

    auto *overlay = new QGridLayout;
    overlay->setContentsMargins(0, 0, 0, 0);
    QWidget *nameBar = ZuVideoTile::newInfoBar(this, 40);
    // The bar, the badge and the name let mouse events through to what lies beneath, so a press on
    // the name acts like a press on the tile around it.
    nameBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->addWidget(nameBar, 0, 0, Qt::AlignTop);
    auto *nameBox = new QHBoxLayout;
    nameBox->setContentsMargins(10, 8, 10, 8);
    nameBox->setSpacing(9);
    m_teacherBadge = new ZuImageLabel(QStringLiteral(":/images/icon_user.svg"), true, this);
    m_teacherBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameLabel = new ZuTileNameLabel(this);
    m_nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameLabel->setStyleSheet(QLatin1String(ZuVideoTile::kNameSmall));
    nameBox->addWidget(m_teacherBadge, 0, Qt::AlignVCenter);
    nameBox->addWidget(m_nameLabel, 0, Qt::AlignVCenter);
    nameBox->addStretch();
    overlay->addLayout(nameBox, 0, 0, Qt::AlignTop);
    m_controlGrid = new QGridLayout;
    m_cameraButton = new ZuImageButton(QStringLiteral(":/images/videoOpen"), this);
    m_cameraButton->setImagePath(QStringLiteral(":/images/videoOpen"), QStringLiteral("svg"));
    m_micButton = new ZuImageButton(QString(), this);
    m_micButton->setImagePath(QStringLiteral(":/images/micOpen"), QStringLiteral("svg"));
    m_buttonBox = ZuVideoTile::newButtonBox(m_cameraButton, m_micButton);
    m_controlGrid->addLayout(m_buttonBox, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    overlay->addLayout(m_controlGrid, 0, 0, Qt::AlignBottom);
    m_pictureGrid->addLayout(overlay, 0, 0);

    // Cursors, corners, m_handles and the actions in pressAction share one index: 0 top left, 1
    // top right, 2 bottom left, 3 bottom right. Keep the four in the same order.
    const Qt::CursorShape cursors[4]
        = { Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor };
    const Qt::Alignment corners[4] = { Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignTop,
        Qt::AlignLeft | Qt::AlignBottom, Qt::AlignRight | Qt::AlignBottom };
    for (int i = 0; i < 4; ++i) {
        m_handles[i] = new ZuImageLabel(QStringLiteral(":/images/icon_resize.svg"), true, this);
        m_handles[i]->setFixedSize(14, 14);
        m_handles[i]->setCursor(cursors[i]);
        m_handles[i]->hide();
        mainGrid->addWidget(m_handles[i], 0, 0, corners[i]);
    }

    m_cameraButton->hide();
    m_micButton->hide();
    m_borderBox->setContentsMargins(0, 0, 0, 0);
    m_pictureGrid->setContentsMargins(0, 0, 0, 0);
    m_big = false;
    m_nameLabel->setStyleSheet(QLatin1String(ZuVideoTile::kNameSmall));
    if (m_movable)
        setHandlesVisible(false);
    if (isLocalMaster())
        setCursor(Qt::SizeAllCursor);
    // Watches the whole application, because a press on some other widget would not otherwise
    // reach this tile.
    qApp->installEventFilter(this);
}

// A camera that is not open turns the page back at once. An open one only arms the flag and leaves
// the present page standing, so the viewer does not get an empty renderer before there is a
// picture.
void ZuVideoItemWidget::updateUser(const Sdk::User &user)
{
    if (ZuVideoTile::showUser(user, m_nameLabel, m_teacherBadge, m_cameraButton, m_micButton)
        != ZuVideoTile::Camera::Open) {
        // Once a first frame has used up the flag, frames that come in after the camera closed are
        // still converted but do not turn the page again.
        m_pages->setCurrentIndex(kPageNoPicture);
        return;
    }
    QMutexLocker lock(&m_lock);
    m_awaitFirstFrame = true; // the page turns with the next frame
}

// The converter is handed the frame outside the tile lock: nothing is posted while a lock is held.
// A frame that slips in beside release() is converted but never shown (onImageConverted).
void ZuVideoItemWidget::setYuvData(int width, int height, const QByteArray &data)
{
    {
        QMutexLocker lock(&m_lock);
        if (m_closing)
            return;
    }
    if (!m_converter->setFrame(width, height, data))
        return; // not a whole frame of a sane size
    bool turnPage;
    {
        QMutexLocker lock(&m_lock);
        // m_closing is read a second time because release() may have run while the converter took
        // the frame. Testing and clearing the flag under one lock means that just one of several
        // delivering threads posts the page turn.
        turnPage = m_awaitFirstFrame && !m_closing;
        if (turnPage)
            m_awaitFirstFrame = false;
    }
    if (turnPage) {
        // Widgets may only be touched on the GUI thread, so the turn is queued. With the tile as
        // context object, Qt drops the call if the tile is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { m_pages->setCurrentIndex(kPageRenderer); }, Qt::QueuedConnection);
    }
}

void ZuVideoItemWidget::onImageConverted() { ZuVideoTile::showConverted(&m_lock, m_closing, m_converter, m_renderer); }

// Setting the flag turns new frames away at once, while the object itself lives until control is
// back in the event loop. A tile can therefore be released from within one of its own event
// handlers.
void ZuVideoItemWidget::release()
{
    {
        QMutexLocker lock(&m_lock);
        m_closing = true;
    }
    hide();
    deleteLater();
}

void ZuVideoItemWidget::setChecked(bool checked)
{
    if (m_borderButton)
        m_borderButton->setChecked(checked);
}

bool ZuVideoItemWidget::isChecked() const { return m_borderButton->isChecked(); }

// Only stores the flag. Handles and frame colour take it into account at the next setBigShow or
// onToggled, so set it before those calls.
void ZuVideoItemWidget::setMovable(bool movable) { m_movable = movable; }

// Kind 0 puts the buttons in a row at the bottom right. A strip on the right (1) gets a column on
// the tile's left side and a strip on the left (2) one on its right side, in both cases towards
// the middle of the room. Other kinds, such as 3, keep the last arrangement.
void ZuVideoItemWidget::setButtonDirection(int kind)
{
    if (kind == 0) {
        m_controlGrid->setContentsMargins(13, 4, 13, 4);
        m_buttonBox->setDirection(QBoxLayout::LeftToRight);
        m_controlGrid->setAlignment(m_buttonBox, Qt::AlignRight | Qt::AlignBottom);
    } else if (kind == 1 || kind == 2) {
        m_controlGrid->setContentsMargins(9, 14, 9, 14);
        m_buttonBox->setDirection(QBoxLayout::TopToBottom);
        m_controlGrid->setAlignment(m_buttonBox, kind == 1 ? Qt::AlignLeft : Qt::AlignRight);
    }
}

// On the machine of anyone but the master this hides both buttons, whatever is asked for.
void ZuVideoItemWidget::setButtonsVisible(bool show)
{
    const bool visible = isLocalMaster() && show;
    m_cameraButton->setVisible(visible);
    m_micButton->setVisible(visible);
}

void ZuVideoItemWidget::setHandlesVisible(bool visible)
{
    for (ZuImageLabel *handle : m_handles)
        handle->setVisible(visible);
}

// The margin insets the border and picture, while the handles stay in the tile's outer corners:
// with 6 pixels, a 14 pixel handle lies 6 pixels outside the picture and 8 over it. If the tile is
// not movable, the handles are left as they are.
void ZuVideoItemWidget::setBigShow(bool big)
{
    m_big = big;
    const int margin = big ? 6 : 0;
    m_borderBox->setContentsMargins(margin, margin, margin, margin);
    m_pictureGrid->setContentsMargins(margin, margin, margin, margin);
    m_nameLabel->setStyleSheet(QLatin1String(big ? ZuVideoTile::kNameBig : ZuVideoTile::kNameSmall));
    if (m_movable)
        setHandlesVisible(big);
}

void ZuVideoItemWidget::setUserInfoVisible(bool visible)
{
    m_teacherBadge->setVisible(visible);
    m_nameLabel->setVisible(visible);
}

// Takes a position in tile coordinates. A tile in the strip can only be moved. On a big tile of
// 320 by 180, the top left handle reaches from -20 to 33 both ways, so a press at 30,30 resizes
// and one at 40,40 moves. Where reaches overlap on a small tile, the first in index order wins.
ZuMovableResizeWidget::Operate_Action ZuVideoItemWidget::pressAction(const QPoint &pos)
{
    if (!m_big)
        return Action_Move;
    const Operate_Action actions[4]
        = { Action_ResizeTopLeft, Action_ResizeTopRight, Action_ResizeBottomLeft, Action_ResizeBottomRight };
    for (int i = 0; i < 4; ++i) {
        const QRect reach = m_handles[i]->geometry().adjusted(-kHandleReach, -kHandleReach, kHandleReach, kHandleReach);
        if (reach.contains(pos))
            return actions[i];
    }
    return Action_Move;
}

ZuVideoStageControl *ZuVideoItemWidget::stageControl() const { return VideoControl::getInstance(); }

// Handles follow the selection only on a tile that is both big and movable, and the selected frame
// colour needs a movable one. The buttons follow it on any tile, within the limit set by
// setButtonsVisible.
void ZuVideoItemWidget::onToggled(bool checked)
{
    setButtonsVisible(checked);
    if (m_big && m_movable)
        setHandlesVisible(checked);
    m_borderFrame->setStyleSheet(
        QLatin1String(checked && m_movable ? ZuVideoTile::kBorderSelected : ZuVideoTile::kBorderUnselected));
}

// Clears the selection on a left press outside the tile. The test uses the global cursor position,
// since the watched object may be any widget in any window; a press on the tile's own children
// counts as inside. The event is not consumed, so the press still reaches its target.
bool ZuVideoItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QRect global(mapToGlobal(QPoint(0, 0)), size());
        if (!global.contains(QCursor::pos()))
            m_borderButton->setChecked(false);
    }
    return QObject::eventFilter(watched, event);
}

int ZuVideoItemWidget::currentPage() const { return m_pages->currentIndex(); }

QImage ZuVideoItemWidget::currentImage() const { return m_renderer->image(); }
