/*
 * Draws up to two streams in two stacks, each with a "no picture" page and a picture page. A frame
 * passes from routeFrame to that stack's ConvertThread, whose convertFinished signal leads to the
 * stack's renderer. m_cameraFirst decides which stream feeds which stack, so a swap exchanges
 * streams and leaves the widgets in place. applyPictureRule chooses the pages, but where the
 * camera is on it only arms a flag, and the first accepted frame turns the page. m_lock covers the
 * arm and closing flags, which the GUI and frame threads share; release sets the closing flags
 * before the tile is deleted.
 */
#include "zuvideoitemwidget.h"

#include "convertthread.h"
#include "meetingcontrol.h"
#include "zuretranslate.h"
#include "zutilenamelabel.h"
#include "zuvideotileparts.h"
#include "zuwidgetrenderer.h"

#include "usersession.h"
#include "zuborderbutton.h"
#include "zuimagebutton.h"
#include "zuimagelabel.h"
#include "zumovableresizehelper.h"
#include "zuuihelper.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QStackedWidget>

#include <cmath>

namespace {

const char *const kBorderNormal = "QWidget#WidgetBorder{border: 1px solid #3A3A3A}";
const char *const kTextBig = "font-size: 20px;color: #565E8A;";
const char *const kTextSmall = "font-size: 14px;color: #565E8A;";
// These are stack indexes, so they hold only while initUI adds the "no picture" page before the
// renderer in both stacks.
constexpr int kNoPicturePage = 0;
constexpr int kPicturePage = 1;
constexpr double kCornerRatio = 5.29;

// A negative spacing leaves the grid with the style's default.
QGridLayout *newGrid(int margin, int spacing = -1)
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(margin, margin, margin, margin);
    if (spacing >= 0)
        grid->setSpacing(spacing);
    return grid;
}

} // namespace

ZuVideoItemWidget::ZuVideoItemWidget(QWidget *parent)
    : ZuBaseStyleWidget(parent)
{
    initUI();
    connectButtons(this, m_borderButton, m_cameraButton, m_micButton);
    connect(m_fullScreenButton, &QPushButton::clicked, this, &ZuVideoItemWidget::onFullScreenClicked);
    connect(m_restoreButton, &QPushButton::clicked, this, &ZuVideoItemWidget::onRestoreClicked);
    connect(m_swapButton, &QPushButton::clicked, this, &ZuVideoItemWidget::onSwapClicked);
    m_cameraConversion = new ConvertThread;
    m_mainConversion = new ConvertThread;
    // A direct connection runs the slot in whichever thread emits the signal, without waiting for
    // the GUI event loop, so the two converted handlers must not assume the GUI thread.
    connect(m_cameraConversion, &ConvertThread::convertFinished, this, &ZuVideoItemWidget::onCameraConverted,
        Qt::DirectConnection);
    connect(m_mainConversion, &ConvertThread::convertFinished, this, &ZuVideoItemWidget::onMainConverted,
        Qt::DirectConnection);
}

ZuVideoItemWidget::~ZuVideoItemWidget()
{
    // The conversions go first because their slots use m_lock and the renderers, and those are
    // destroyed only after this body, with the members and the child widgets.
    delete m_cameraConversion;
    delete m_mainConversion;
}

QWidget *ZuVideoItemWidget::newNoPicturePage(
    const QString &name, QVBoxLayout **box, ZuImageLabel **image, QLabel **text)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("QWidget#%1{background: #2E3249;}").arg(name));
    *box = new QVBoxLayout(page);
    (*box)->setContentsMargins(0, 0, 0, 0);
    (*box)->setSpacing(18);
    (*box)->addStretch();
    *image = new ZuImageLabel(QStringLiteral(":/images/no_picture_meeting.svg"), true, page);
    (*box)->addWidget(*image, 0, Qt::AlignHCenter);
    QLabel *label = new QLabel(page);
    ZuRetranslate::bind(label, [label] { label->setText(tr("no picture")); });
    *text = label;
    (*text)->setStyleSheet(QLatin1String(kTextBig));
    (*box)->addWidget(*text, 0, Qt::AlignHCenter);
    (*box)->addStretch();
    // The page has no parent yet; the stack it is added to takes ownership. Its box, image and
    // label go back through the pointers so that setBigShow can restyle them later.
    return page;
}

// Every layer sits in row 0, column 0: border button, pictures, frame, overlay, swap button. The camera
// stack lies outside the layouts, above the main picture and below what the layouts take in later.
void ZuVideoItemWidget::initUI()
{
    auto *tileGrid = newGrid(0);
    setLayout(tileGrid);
    m_borderButton = ZuVideoTile::newBorderButton(this, &m_borderBox);
    tileGrid->addLayout(m_borderBox, 0, 0);
    m_pictureGrid = newGrid(0, 0);
    tileGrid->addLayout(m_pictureGrid, 0, 0);
    m_swapGrid = newGrid(16);
    tileGrid->addLayout(m_swapGrid, 0, 0);

    m_mainStack = new QStackedWidget(this);
    m_mainStack->setObjectName(QStringLiteral("StackMain"));
    QVBoxLayout *shareBox;
    ZuImageLabel *shareImage;
    QLabel *shareText;
    // The parts of this page are not kept, so setBigShow leaves it at the big look; only the
    // camera stack's page changes.
    m_mainStack->addWidget(
        newNoPicturePage(QStringLiteral("WidgetNoPictureShare"), &shareBox, &shareImage, &shareText));
    m_mainRenderer = new ZuWidgetRenderer;
    m_mainStack->addWidget(m_mainRenderer);
    m_mainStack->setCurrentIndex(kPicturePage);

    m_cameraStack = new QStackedWidget(this);
    m_cameraStack->setObjectName(QStringLiteral("StackCamera"));
    m_cameraStack->addWidget(
        newNoPicturePage(QStringLiteral("WidgetNoPicture"), &m_noPictureBox, &m_noPictureImage, &m_noPictureText));
    m_cameraRenderer = new ZuWidgetRenderer;
    m_cameraStack->addWidget(m_cameraRenderer);
    // The two start pages match what applyPictureRule picks for an unswapped tile whose camera is
    // off.
    m_cameraStack->setCurrentIndex(kNoPicturePage);
    m_moveHelper = new ZuMovableResizeHelper(this);
    m_moveHelper->bind(m_cameraStack);
    m_moveHelper->setIsMovable(false);

    m_pictureGrid->addWidget(m_mainStack, 0, 0);
    m_borderFrame = ZuVideoTile::newBorderFrame(this, kBorderNormal);
    m_pictureGrid->addWidget(m_borderFrame, 0, 0);
    auto *overlay = newGrid(0);
    m_pictureGrid->addLayout(overlay, 0, 0);

    m_infoBar = ZuVideoTile::newInfoBar(this, 60);
    overlay->addWidget(m_infoBar, 0, 0, Qt::AlignTop);
    m_infoBox = new QHBoxLayout;
    m_infoBox->setContentsMargins(20, 16, 20, 16);
    m_infoBox->setSpacing(14);
    m_hostIcon = new ZuImageLabel(QStringLiteral(":/images/icon_user_meeting.svg"), true, this);
    m_nameLabel = new ZuTileNameLabel(this);
    m_nameLabel->setStyleSheet(QLatin1String(ZuVideoTile::kNameBig));
    m_nameLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_fullScreenButton = new ZuImageButton(QStringLiteral(":/images/full_screen"), this);
    m_fullScreenButton->setObjectName(QStringLiteral("ButtonFullScreen"));
    m_infoBox->addWidget(m_hostIcon);
    m_infoBox->addWidget(m_nameLabel, 1);
    m_infoBox->addWidget(m_fullScreenButton);
    // The row keeps the height of its badge and button when either is hidden, so a member's name stands on
    // the host's line in the share strip too, where no tile shows its full-screen button.
    m_infoBox->addStrut(qMax(m_hostIcon->height(), m_fullScreenButton->height()));
    overlay->addLayout(m_infoBox, 0, 0, Qt::AlignTop);

    auto *restoreBox = new QHBoxLayout;
    restoreBox->setContentsMargins(20, 0, 20, 84);
    m_restoreButton = new ZuImageButton(QStringLiteral(":/images/restore"), this);
    m_restoreButton->setObjectName(QStringLiteral("ButtonRestore"));
    m_restoreButton->hide();
    restoreBox->addWidget(m_restoreButton, 0, Qt::AlignLeft);
    restoreBox->addStretch();
    overlay->addLayout(restoreBox, 0, 0, Qt::AlignBottom);

    m_mediaGrid = newGrid(0, 0);
    m_mediaGrid->setContentsMargins(13, 4, 13, 4);
    m_cameraButton = new ZuImageButton(QStringLiteral(":/images/videoOpen"), this);
    m_cameraButton->setObjectName(QStringLiteral("ButtonVideo"));
    m_micButton = new ZuImageButton(QStringLiteral(":/images/micOpen"), this);
    m_micButton->setObjectName(QStringLiteral("ButtonMic"));
    m_buttonBox = ZuVideoTile::newButtonBox(m_cameraButton, m_micButton);
    m_mediaGrid->addLayout(m_buttonBox, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    overlay->addLayout(m_mediaGrid, 0, 0, Qt::AlignBottom);

    m_swapButton = new ZuImageButton(QStringLiteral(":/images/switch"), this);
    m_swapButton->setObjectName(QStringLiteral("ButtonSwitch"));
    m_swapButton->hide();
    m_swapGrid->addWidget(m_swapButton, 0, 0, Qt::AlignRight | Qt::AlignBottom);

    // Both stay hidden until onToggled reports the tile as selected.
    m_cameraButton->hide();
    m_micButton->hide();
}

void ZuVideoItemWidget::updateUser(const Sdk::User &user)
{
    m_videoOn = ZuVideoTile::showUser(user, m_nameLabel, m_hostIcon, m_cameraButton, m_micButton)
        == ZuVideoTile::Camera::Open;
    applyPictureRule();
}

void ZuVideoItemWidget::applyPictureRule()
{
    // The stack that carries the camera stream is m_cameraStack, or m_mainStack after a swap. With
    // the camera off it turns to "no picture" at once; with the camera on it keeps its page and is
    // armed, so no empty picture appears before a frame does. The other stack, left to the second
    // stream, goes to its picture page in all four cases.
    if (m_cameraFirst && m_videoOn) {
        m_mainStack->setCurrentIndex(kPicturePage);
        // routeFrame clears this flag on the frame thread, hence the lock.
        QMutexLocker lock(&m_lock);
        m_armCamera = true;
    } else if (m_cameraFirst) {
        m_cameraStack->setCurrentIndex(kNoPicturePage);
        m_mainStack->setCurrentIndex(kPicturePage);
    } else if (m_videoOn) {
        m_cameraStack->setCurrentIndex(kPicturePage);
        QMutexLocker lock(&m_lock);
        m_armMain = true;
    } else {
        m_mainStack->setCurrentIndex(kNoPicturePage);
        m_cameraStack->setCurrentIndex(kPicturePage);
    }
}

void ZuVideoItemWidget::setYuvData(int width, int height, const QByteArray &frame)
{
    routeFrame(true, width, height, frame);
}

void ZuVideoItemWidget::setSecondYuvData(int width, int height, const QByteArray &frame)
{
    routeFrame(false, width, height, frame);
}

// A camera frame feeds the camera picture unless swapped; a second-stream frame the other one. A frame
// the conversion refuses (size out of range, fewer bytes than it reads) turns no page.
void ZuVideoItemWidget::routeFrame(bool camera, int width, int height, const QByteArray &frame)
{
    QMutexLocker lock(&m_lock);
    // release sets both closing flags under this lock, so this one test stops frames of either
    // stream.
    if (m_closingCamera)
        return;
    // True when both are true or both are false: an unswapped camera frame (true, true) and a
    // swapped second-stream frame (false, false) go to the camera stack, the other two
    // combinations to the main one.
    const bool toCamera = camera == m_cameraFirst;
    // The conversion is called with the tile lock held, which is why code holding a conversion's
    // lock must not then take m_lock. A refused frame leaves the flag armed for the next good one.
    if (!(toCamera ? m_cameraConversion : m_mainConversion)->setFrame(width, height, frame))
        return;
    bool &armed = toCamera ? m_armCamera : m_armMain;
    if (!armed)
        return;
    // Disarming here queues one page turn per arming instead of one for each frame.
    armed = false;
    QStackedWidget *stack = toCamera ? m_cameraStack : m_mainStack;
    // Widgets may be touched only on the GUI thread, so the turn is queued there. With the stack
    // as context object, the call is dropped if the stack is destroyed first.
    QMetaObject::invokeMethod(
        stack, [stack] { stack->setCurrentIndex(kPicturePage); }, Qt::QueuedConnection);
}

void ZuVideoItemWidget::onCameraConverted()
{
    ZuVideoTile::showConverted(&m_lock, m_closingCamera, m_cameraConversion, m_cameraRenderer);
}

void ZuVideoItemWidget::onMainConverted()
{
    ZuVideoTile::showConverted(&m_lock, m_closingMain, m_mainConversion, m_mainRenderer);
}

void ZuVideoItemWidget::release()
{
    {
        // Waits for a frame being routed to finish; later ones are turned away. Take the tile out
        // of its layout's map and row before calling release, as removeUser does.
        QMutexLocker lock(&m_lock);
        m_closingCamera = true;
        m_closingMain = true;
    }
    hide();
    // Deletion waits for the event loop, so the caller can still use the tile until control
    // returns there.
    deleteLater();
}

ZuVideoStageControl *ZuVideoItemWidget::stageControl() const { return MeetingControl::getInstance(); }

void ZuVideoItemWidget::onToggled(bool checked)
{
    m_cameraButton->setVisible(checked);
    m_micButton->setVisible(checked);
    m_borderFrame->setStyleSheet(
        QLatin1String(checked ? ZuVideoTile::kBorderSelected : ZuVideoTile::kBorderUnselected));
}

void ZuVideoItemWidget::onFullScreenClicked()
{
    // The signal goes out first, so the layout hides the other tiles before this one grows.
    emit sigIsFullScreenShow(true);
    // Set before the resize, because resizeEvent leads to applyCornerGeometry, which reads it to
    // choose margins. The old size must likewise be saved before setFixedSize replaces it.
    m_fullScreen = true;
    m_savedSize = size();
    setFixedSize(ZuUIHelper::widgetWidth16Ratio9(), ZuUIHelper::widgetHeight16Ratio9());
    m_fullScreenButton->hide();
    m_restoreButton->show();
}

void ZuVideoItemWidget::onRestoreClicked()
{
    m_fullScreen = false;
    setFixedSize(m_savedSize);
    m_restoreButton->hide();
    m_fullScreenButton->show();
    // Sent last, in reverse of the way in: the tile is back at its saved size, say 640 by 360,
    // before the others reappear beside it.
    emit sigIsFullScreenShow(false);
}

// Clicking the button takes the same path as the user, signal included. Pass false only while
// isFullScreen() is true, as takeWidgets does, since restoring applies m_savedSize, which only
// entering full view sets.
void ZuVideoItemWidget::setFullScreen(bool on) { (on ? m_fullScreenButton : m_restoreButton)->click(); }

void ZuVideoItemWidget::setFullScreenButtonVisible(bool visible) { m_fullScreenButton->setVisible(visible); }

void ZuVideoItemWidget::onSwapClicked()
{
    // Frames change stacks from the next one on, and the rule then has to choose pages again for
    // the exchanged roles.
    m_cameraFirst = !m_cameraFirst;
    applyPictureRule();
}

void ZuVideoItemWidget::setBigShow(bool big)
{
    m_noPictureBox->setSpacing(big ? 18 : 9);
    m_noPictureImage->setImagePath(
        big ? QStringLiteral(":/images/no_picture_meeting.svg") : QStringLiteral(":/images/no_picture_small.svg"), true);
    m_noPictureText->setStyleSheet(QLatin1String(big ? kTextBig : kTextSmall));
    m_nameLabel->setStyleSheet(QLatin1String(big ? ZuVideoTile::kNameBig : ZuVideoTile::kNameSmall));
    if (big)
        m_infoBox->setContentsMargins(20, 16, 20, 16);
    else
        m_infoBox->setContentsMargins(10, 8, 10, 8);
    m_infoBox->setSpacing(big ? 14 : 8);
    m_infoBar->setFixedHeight(big ? 60 : 30);
}

void ZuVideoItemWidget::setSecondMode(bool on)
{
    // Set before any geometry changes, so that a resizeEvent they cause takes the matching branch.
    m_secondMode = on;
    m_swapButton->setVisible(on);
    if (on) {
        // The camera's "no picture" page has to fit the corner, so it takes the small look.
        setBigShow(false);
        applyCornerGeometry();
        return;
    }
    setBigShow(true);
    m_cameraStack->setMinimumSize(0, 0);
    m_cameraStack->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The camera stack covers the whole tile again and hides the main picture beneath it.
    m_cameraStack->setFixedSize(size());
    m_cameraStack->move(0, 0);
    // A swap is undone here, because the button that could undo it has just been hidden. The pages
    // below then follow the same choice as applyPictureRule with the camera in front.
    m_cameraFirst = true;
    if (m_videoOn) {
        {
            QMutexLocker lock(&m_lock);
            m_armCamera = true;
        }
        m_mainStack->setCurrentIndex(kPicturePage);
    } else {
        m_cameraStack->setCurrentIndex(kNoPicturePage);
        m_mainStack->setCurrentIndex(kPicturePage);
    }
}

// The corner picture keeps clear of the room's task bar: a whole bar in full view, half of it otherwise.
void ZuVideoItemWidget::applyCornerGeometry()
{
    const int w = width();
    const int h = height();
    m_cameraStack->setFixedSize(int(std::lround(w / kCornerRatio)), int(std::lround(h / kCornerRatio)));
    const int bar = ZuUIHelper::taskBarHeight();
    int margin;
    int barPart;
    if (m_fullScreen) {
        // The grid margins repeat margin and barPart, so the button's bottom right corner
        // coincides with that of the corner picture.
        m_swapButton->setFixedSize(60, 60);
        m_swapGrid->setContentsMargins(16, 16, 16, bar + 16);
        margin = 16;
        barPart = bar;
    } else {
        m_swapButton->setFixedSize(30, 30);
        m_swapGrid->setContentsMargins(8, 8, 8, bar / 2 + 8);
        margin = 8;
        barPart = bar / 2;
    }
    // For a 640 by 360 tile outside full view and a task bar of 80, the picture is 121 by 68 (640
    // / 5.29 and 360 / 5.29, rounded), at x = 640 - 8 - 121 = 511 and y = 360 - 40 - 8 - 68 = 244.
    m_cameraStack->move(w - margin - m_cameraStack->width(), h - barPart - margin - m_cameraStack->height());
}

void ZuVideoItemWidget::resizeEvent(QResizeEvent *event)
{
    ZuBaseStyleWidget::resizeEvent(event);
    // No layout manages the camera stack, so it follows the tile's size only through this handler.
    if (m_secondMode) {
        applyCornerGeometry();
    } else {
        m_cameraStack->setFixedSize(size());
        m_cameraStack->move(0, 0);
    }
    // The helper's bounds are in tile coordinates and have to be renewed with each new size.
    m_moveHelper->setMovableRect(QRect(0, 0, width(), height()));
}

// These getters name the stack, not the stream: after a swap cameraImage() reads the renderer that
// the second stream feeds.
int ZuVideoItemWidget::cameraPage() const { return m_cameraStack->currentIndex(); }
int ZuVideoItemWidget::mainPage() const { return m_mainStack->currentIndex(); }
QImage ZuVideoItemWidget::cameraImage() const { return m_cameraRenderer->image(); }
QImage ZuVideoItemWidget::mainImage() const { return m_mainRenderer->image(); }
QRect ZuVideoItemWidget::cameraGeometry() const { return m_cameraStack->geometry(); }
