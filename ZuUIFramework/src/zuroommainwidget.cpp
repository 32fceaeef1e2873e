/*
 * Builds the full-screen room window as layers that share single grid cells: content pages,
 * drawing and video layouts, a waiting notice and three tool bars, with a shade and loading layers
 * over all. Tool ids decide the bar or the pop-up panel, and content types select pages in a
 * stack. The constructor measures the screen and shares the sizes through ZuUIHelper, so later
 * geometry depends on that step. One timer hides idle tool bars, while a click on the window or
 * the fold button brings them back. Closing the window only emits quitClient.
 */
#include "zuroommainwidget.h"
#include "zuimagebutton.h"
#include "zuloadingshaderwidget.h"
#include "zuloadingwithtextdialog.h"
#include "zupopuptools.h"
#include "zuretranslate.h"
#include "zuroominfowidget.h"
#include "zutoolbar.h"
#include "zuuihelper.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>

namespace {

// The value of Qt::AlignBottom, which measureScreen passes on for a task bar at the bottom;
// setRoomMainIsTop compares against it.
constexpr int kAlignBottom = 0x40;

// With an owner the grid becomes that widget's layout at once. Without one it is loose, and must
// be added to another layout or set on a widget, which then takes ownership.
QGridLayout *bareGrid(QWidget *owner = nullptr)
{
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

QString sheetFor(const QColor &color)
{
    // The leading dot limits the rule to this very class, so child widgets do not take the colour.
    // HexArgb keeps the alpha: an opaque QColor(46, 50, 73) becomes #ff2e3249.
    return QStringLiteral(".ZuRoomMainWidget{background: %1;}").arg(color.name(QColor::HexArgb));
}

} // namespace

ZuRoomMainWidget::ZuRoomMainWidget(QWidget *parent)
    : ZuBaseStyleWidget(parent)
{
    // The tablet press-and-hold switch of other platforms has no X11 counterpart: nothing to set.
    m_background = new QWidget;
    auto *outerGrid = bareGrid();
    outerGrid->addWidget(m_background, 0, 0);
    // Early, because resizeEvent uses the shade and the loading layer without a null check, and
    // measureScreen below changes the window's size.
    buildLayers();
    setStyleSheet(sheetFor(m_backgroundColor));

    m_contentLayout = new QHBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_videoArea = new QWidget;
    m_videoAreaGrid = bareGrid(m_videoArea);
    m_contentStack = new QStackedWidget;
    m_firstPage = new QWidget;
    m_pageGrid = bareGrid(m_firstPage);
    m_contentStack->addWidget(m_firstPage);
    // Registered like a plug-in's page, so setCurrentContentWidget(Content_Main) can return to it.
    m_contentPages.insert(Content_Main, m_firstPage);
    m_pageGrid->addLayout(m_contentLayout, 0, 0);

    m_toolBarGrid = new QGridLayout;
    m_toolBarGrid->setContentsMargins(20, 0, 20, 6);
    m_toolBarGrid->setSpacing(0);
    m_videoGrid = bareGrid();
    m_drawGrid = bareGrid();
    m_backgroundGrid = bareGrid();

    m_backgroundGrid->addWidget(m_videoArea, 0, 0);
    // Items in the same cell lie on top of one another. The stack is already a child of the video
    // area, so widgets that come into the draw and video grids later are stacked above it.
    m_videoAreaGrid->addWidget(m_contentStack, 0, 0);
    m_videoAreaGrid->addLayout(m_drawGrid, 0, 0);
    m_videoAreaGrid->addLayout(m_videoGrid, 0, 0);

    m_toolBarBackdrop = new ZuBaseStyleWidget;
    m_toolBarBackdrop->setObjectName(QStringLiteral("widgetToolBar"));
    m_toolBarBackdropGrid = bareGrid(m_toolBarBackdrop);
    m_toolBarGrid->addWidget(m_toolBarBackdrop, 0, 0);
    m_foldButton = new ZuImageButton(QStringLiteral(":/ZuUIFramework/tool_fold"));
    m_foldButton->hide();
    m_toolBarGrid->addWidget(m_foldButton, 0, 0, Qt::AlignBottom | Qt::AlignHCenter);

    m_notStarted = new QLabel;
    ZuRetranslate::bind(m_notStarted,
        [this] { m_notStarted->setText(tr("The lecturer has not entered the course, please wait patiently")); });
    m_notStarted->setObjectName(QStringLiteral("LabelNotStarted"));
    m_notStarted->setAlignment(Qt::AlignCenter);
    m_notStarted->setStyleSheet(
        QStringLiteral("#LabelNotStarted{background: #456E80;font-size: 22px;color: #CCCCCC;}"));
    m_notStarted->hide();
    // Added after the video area and before the tool bar holder. Setting the layout on
    // m_background makes them children in this order, so the notice covers the content and the
    // tool bars stay above the notice.
    m_backgroundGrid->addWidget(m_notStarted, 0, 0);

    auto *holder = new QWidget;
    holder->setLayout(m_toolBarGrid);
    m_backgroundGrid->addWidget(holder, 0, 0, Qt::AlignBottom);

    m_mainToolBar = new ZuToolBar;
    m_secondToolBar = new ZuToolBar;
    m_thirdToolBar = new ZuToolBar;
    // The three bars share one cell and are kept apart only by their alignment: centre, right and
    // left. They join after the holder got its layout, and so lie above the backdrop and the fold
    // button.
    m_toolBarGrid->addWidget(m_mainToolBar, 0, 0, Qt::AlignHCenter);
    m_toolBarGrid->addWidget(m_secondToolBar, 0, 0, Qt::AlignRight);
    m_toolBarGrid->addWidget(m_thirdToolBar, 0, 0, Qt::AlignLeft);

    int mx = 0;
    int my = 0;
    QSize area;
    // Must come before the margins and the info panel's geometry: it supplies mx, my and area and
    // stores the video item size in ZuUIHelper.
    measureScreen(&mx, &my, &area);
    m_backgroundGrid->setContentsMargins(mx, my, mx, my);
    m_background->setLayout(m_backgroundGrid);
    setLayout(outerGrid);

    m_roomInfo = new ZuRoomInfoWidget(this);
    // The panel ends 14 px from the right edge of the 16:9 area: on a 1920 px wide area x is 1920
    // - 142 - 14 = 1764. 142 is the panel's standard width, and the panel keeps its right edge
    // when a long text widens it.
    const QRect infoGeometry(mx + area.width() - 142 - 14, ZuUIHelper::videoItemHeight() + 14, 142, 30);
    m_roomInfo->setGeometry(infoGeometry);
    m_roomInfo->setMovableRect(QRect(mx, my, area.width(), area.height()));
    qDebug() << "room info panel" << infoGeometry << "movable" << QRect(mx, my, area.width(), area.height());

    // Only the interval is set here. The timer starts when auto-hide is switched on.
    m_autoHideTimer.setInterval(3000);
    connect(this, &ZuBaseStyleWidget::mouseClickSignal, this, &ZuRoomMainWidget::onWindowClicked);
    connect(&m_autoHideTimer, &QTimer::timeout, this, &ZuRoomMainWidget::onAutoHideTick);
    connect(m_foldButton, &QPushButton::clicked, this, &ZuRoomMainWidget::onFoldClicked);
}

ZuRoomMainWidget::~ZuRoomMainWidget() = default;

void ZuRoomMainWidget::buildLayers()
{
    m_shade = new QWidget(this);
    m_shade->setObjectName(QStringLiteral("widgetShade"));
    m_shade->setAttribute(Qt::WA_StyledBackground);
    // The first two digits are the alpha: 0x99 is 153 of 255, a 60 percent black.
    m_shade->setStyleSheet(QStringLiteral("#widgetShade{background-color:#99000000;}"));
    m_shade->hide();
    m_loadingLayer = new ZuLoadingShaderWidget(this);
    m_loadingLayer->setFixedSize(1920, 1080);
    m_loadingLayer->hide();
}

// Fixes the window to the primary screen, works out the largest 16:9 area that fits and returns it
// with the margins that centre it. A 1920 x 1200 screen gives an area of 1920 x 1080, margins of 0
// and 60 and video items of 320 x 180; 2560 x 1080 gives the same area with margins of 320 and 0.
// Without a screen, 1920 x 1080 is assumed and no task bar is recorded.
void ZuRoomMainWidget::measureScreen(int *marginX, int *marginY, QSize *area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    ZuUIHelper::setScreenSize(screenSize.width(), screenSize.height());
    setFixedSize(screenSize);
    *area = QSize(16, 9).scaled(screenSize, Qt::KeepAspectRatio);
    ZuUIHelper::set16Ratio9WidgetSize(area->width(), area->height());
    ZuUIHelper::setVideoItemSize(area->width() / 6, area->height() / 6);
    *marginX = (screenSize.width() - area->width()) / 2;
    *marginY = (screenSize.height() - area->height()) / 2;
    ZuUIHelper::setLayoutMargin(*marginX, *marginY, *marginX, *marginY);
    if (!screen)
        return;
    const QRect g = screen->geometry();
    const QRect a = screen->availableGeometry();
    const int dw = g.width() - a.width();
    const int dh = g.height() - a.height();
    // The task bar is taken to be where the available area falls short. With a height of 1040 out
    // of 1080 and equal tops, the missing 40 px are at the bottom. If both height and width are
    // smaller, the height decides.
    if (a.height() < g.height())
        ZuUIHelper::setTaskBarInfo(a.top() == g.top() ? Qt::AlignBottom : Qt::AlignTop, dw, dh);
    else if (a.width() < g.width())
        ZuUIHelper::setTaskBarInfo(a.left() == g.left() ? Qt::AlignRight : Qt::AlignLeft, dw, dh);
}

// Negative ids and 101..199 also give the main bar, which holds the pop-up panel. The second bar
// takes 200..299, the third everything from 300.
ZuToolBar *ZuRoomMainWidget::toolBarFor(int id) const
{
    if (id < 200)
        return m_mainToolBar;
    return id < 300 ? m_secondToolBar : m_thirdToolBar;
}

ZuToolBar *ZuRoomMainWidget::mainToolBar() const { return m_mainToolBar; }
ZuToolBar *ZuRoomMainWidget::secondToolBar() const { return m_secondToolBar; }
ZuToolBar *ZuRoomMainWidget::thirdToolBar() const { return m_thirdToolBar; }
QList<ZuToolBar *> ZuRoomMainWidget::toolBars() const { return { m_mainToolBar, m_secondToolBar, m_thirdToolBar }; }
ZuRoomInfoWidget *ZuRoomMainWidget::roomInfoWidget() const { return m_roomInfo; }
QGridLayout *ZuRoomMainWidget::toolBarGrid() const { return m_toolBarGrid; }
ZuImageButton *ZuRoomMainWidget::foldButton() const { return m_foldButton; }
QWidget *ZuRoomMainWidget::loadingLayer() const { return m_loadingLayer; }
QWidget *ZuRoomMainWidget::layerDialog() const { return m_layerDialog; }
QWidget *ZuRoomMainWidget::loadingDialog() const { return m_loadingDialog; }
QLabel *ZuRoomMainWidget::notStartedLabel() const { return m_notStarted; }
QTimer *ZuRoomMainWidget::autoHideTimer() { return &m_autoHideTimer; }

namespace {

bool isPanelId(int id) { return id >= 101 && id <= 199; }

} // namespace

void ZuRoomMainWidget::addToolBtn(int id, QWidget *widget, bool inGroup)
{
    // Panel tools have no group, so inGroup is not used for them.
    if (isPanelId(id))
        m_mainToolBar->addPopupWidget(id, widget);
    else
        toolBarFor(id)->addTool(id, widget, inGroup);
}

void ZuRoomMainWidget::removeToolBtn(int id, QWidget *widget) { toolBarFor(id)->removeTool(id, widget); }

void ZuRoomMainWidget::setToolButtonEnabled(int id, bool enabled)
{
    if (QWidget *widget = toolBarFor(id)->tool(id))
        widget->setEnabled(enabled);
}

void ZuRoomMainWidget::setToolButtonVisible(int id, bool visible)
{
    if (isPanelId(id)) {
        // The main bar may have no panel, in which case the call does nothing.
        if (ZuPopupTools *panel = m_mainToolBar->popupTools())
            panel->setButtonVisible(id, visible);
        return;
    }
    if (QWidget *widget = toolBarFor(id)->tool(id))
        widget->setVisible(visible);
}

void ZuRoomMainWidget::addMenuAction(int index, QAction *action) { m_secondToolBar->addMenuAction(index, action); }

void ZuRoomMainWidget::arrangeAndBuildTools()
{
    for (ZuToolBar *bar : toolBars())
        bar->arrangeTools();
    // After this step the panel lays out no further tools by itself; see
    // ZuPopupTools::loadPopupToolButton.
    if (ZuPopupTools *panel = m_mainToolBar->popupTools())
        panel->loadPopupToolButton();
}

void ZuRoomMainWidget::setMenuToolBarAlignment(Qt::Alignment alignment)
{
    m_toolBarGrid->setAlignment(m_secondToolBar, alignment);
}

void ZuRoomMainWidget::addContentWidget(QWidget *page, ZuContentWidgetType type)
{
    if (!page)
        return;
    // The stack takes ownership of the page but keeps showing the current one;
    // setCurrentContentWidget makes the switch. A second page of the same type takes over the
    // entry, while the earlier one stays in the stack and can no longer be reached by type.
    m_contentStack->addWidget(page);
    m_contentPages.insert(type, page);
}

void ZuRoomMainWidget::setCurrentContentWidget(ZuContentWidgetType type)
{
    // A type without a page leaves the current page showing.
    if (QWidget *page = m_contentPages.value(type))
        m_contentStack->setCurrentWidget(page);
}

QWidget *ZuRoomMainWidget::currentContentWidget() const { return m_contentStack->currentWidget(); }

void ZuRoomMainWidget::setContent(QWidget *content)
{
    // Appends to a horizontal layout: an earlier content widget is not removed but stays beside
    // the new one.
    if (content)
        m_contentLayout->addWidget(content);
}

void ZuRoomMainWidget::addLayout(QLayout *layout) { m_pageGrid->addLayout(layout, 0, 0); }
void ZuRoomMainWidget::addDrawLayout(QLayout *layout) { m_drawGrid->addLayout(layout, 0, 0); }
void ZuRoomMainWidget::addVideoLayout(QLayout *layout) { m_videoGrid->addLayout(layout, 0, 0); }
void ZuRoomMainWidget::mainWidgetAddLayout(QLayout *layout) { m_backgroundGrid->addLayout(layout, 0, 0); }
QWidget *ZuRoomMainWidget::videoWidget() const { return m_videoArea; }
QWidget *ZuRoomMainWidget::shadeWidget() const { return m_shade; }
QWidget *ZuRoomMainWidget::backgroundWidget() const { return m_background; }

void ZuRoomMainWidget::showRoomShade(bool show)
{
    m_shade->setVisible(show);
    // The shade became a child before m_background did, so it lies beneath it until raised.
    if (show)
        m_shade->raise();
}

void ZuRoomMainWidget::setBottomLayerVisible(bool visible) { m_contentStack->setVisible(visible); }
void ZuRoomMainWidget::setNoStartedWidgetVisible(bool visible) { m_notStarted->setVisible(visible); }

void ZuRoomMainWidget::showLoadingShader(bool show, const QString &text)
{
    showLoadingShader(show, [text](ZuLoadingWithTextDialog *dialog) { dialog->setLabelText(text); });
}

// Covers the window with the loading layer and shows a fresh dialog on it about 100 ms later; any
// dialog from an earlier call is deleted first. The label callback runs during this call, and only
// when show is true, so it may use data that lives no longer than the call.
void ZuRoomMainWidget::showLoadingShader(bool show, const std::function<void(ZuLoadingWithTextDialog *)> &label)
{
    m_loadingLayer->raise();
    m_loadingLayer->setVisible(show);
    delete m_layerDialog; // at most one layer dialog at a time
    if (!show)
        return;
    m_loadingLayer->raise();
    m_loadingLayer->show();
    m_layerDialog = new ZuLoadingWithTextDialog(m_loadingLayer);
    label(m_layerDialog);
    // The timer holds its own guarded pointer. If the layer is shown and hidden again after 50 ms,
    // the dialog is deleted and the timer finds null; if a newer dialog has replaced it, the old
    // timer does not touch that one.
    QPointer<ZuLoadingWithTextDialog> dialog = m_layerDialog;
    QTimer::singleShot(100, this, [this, dialog] {
        qDebug() << "m_pLoadingWithTextDialog2 =====" << dialog.data();
        if (!dialog)
            return;
        // The size is read when the timer fires, so a resize of the layer during the delay is
        // taken into account.
        dialog->resize(m_loadingLayer->size());
        dialog->move(0, 0);
        dialog->raise();
        dialog->show();
    });
}

void ZuRoomMainWidget::showLoadingWithText(bool show, const QString &text)
{
    showLoadingWithText(show, [text](ZuLoadingWithTextDialog *dialog) { dialog->setLabelText(text); });
}

// Works without the loading layer: the dialog lies directly on the window, appears at once and is
// reused while it exists. Calling it again with show true therefore just sets the new text, fits
// the dialog to the window again and brings it to the front.
void ZuRoomMainWidget::showLoadingWithText(bool show, const std::function<void(ZuLoadingWithTextDialog *)> &label)
{
    if (!show) {
        delete m_loadingDialog;
        return;
    }
    if (!m_loadingDialog)
        m_loadingDialog = new ZuLoadingWithTextDialog(this);
    m_loadingDialog->resize(size());
    label(m_loadingDialog);
    m_loadingDialog->move(0, 0);
    m_loadingDialog->show();
    m_loadingDialog->raise();
}

void ZuRoomMainWidget::showToolBars(bool show)
{
    for (ZuToolBar *bar : toolBars())
        bar->setVisible(show);
}

// Switching on leaves the bars visible until the first tick that finds them idle. Switching off
// stops the timer and brings the bars back at once.
void ZuRoomMainWidget::setIsAutoHideToolBar(bool autoHide)
{
    m_autoHide = autoHide;
    if (autoHide) {
        m_autoHideTimer.start();
    } else {
        m_autoHideTimer.stop();
        showToolBars(true);
    }
}

bool ZuRoomMainWidget::isAutoHideToolBar() const { return m_autoHide; }

// The timer repeats, so a tick held back by a hovered bar, an open pop-up or a minimised window is
// simply tried again 3 seconds later. Once the bars are hidden it stops, and a click on the fold
// button or the window starts it again.
void ZuRoomMainWidget::onAutoHideTick()
{
    bool hovered = false;
    for (ZuToolBar *bar : toolBars())
        hovered = hovered || (bar && bar->isHovering());
    if (hovered || !m_autoHide || ZuUIHelper::toolBarExistPopWidget() || isMinimized())
        return;
    showToolBars(false);
    m_foldButton->show();
    m_autoHideTimer.stop();
}

void ZuRoomMainWidget::onFoldClicked()
{
    // Done before the check, so the button goes away even if auto-hide was switched off while it
    // was showing.
    m_foldButton->hide();
    if (!m_autoHide)
        return;
    qDebug() << "setToolBarStartVisible";
    showToolBars(true);
    m_autoHideTimer.start();
}

void ZuRoomMainWidget::onWindowClicked()
{
    if (!m_autoHide)
        return;
    showToolBars(true);
    // Starting a running timer begins its interval anew, so each click gives the bars another full
    // 3 seconds.
    m_autoHideTimer.start();
}

// Top mode also switches auto-hide on. Leaving it restores the window flag and the margin but
// keeps auto-hide as it is; setIsAutoHideToolBar(false) ends that.
void ZuRoomMainWidget::setRoomMainIsTop(bool top)
{
    QMargins margins = m_toolBarGrid->contentsMargins();
    if (top) {
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
        m_autoHide = true;
        const bool bottomTaskBar = int(ZuUIHelper::taskBarAlignment()) == kAlignBottom;
        // Lifts the tool bars clear of a task bar at the bottom: a height of 40 gives 46. In all
        // other cases the margin is the usual 6 from the constructor.
        margins.setBottom(bottomTaskBar ? 6 + ZuUIHelper::taskBarHeight() : 6);
        m_autoHideTimer.start();
        qDebug() << "setToolBarStartVisible";
        showToolBars(true);
        m_autoHideTimer.start();
    } else {
        setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
        margins.setBottom(6);
    }
    m_toolBarGrid->setContentsMargins(margins);
    // This also shows a window that was not visible before the call, so calling it ahead of
    // showRoom makes the room appear early.
    show(); // a change of window flags hides the window
}

void ZuRoomMainWidget::setRoomBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    setStyleSheet(sheetFor(color));
}

QColor ZuRoomMainWidget::backgroundColor() const { return m_backgroundColor; }

void ZuRoomMainWidget::setCourseNumber(const QString &number) { m_roomInfo->setCourseNumber(number); }

void ZuRoomMainWidget::resizeEvent(QResizeEvent *event)
{
    m_shade->setGeometry(0, 0, width(), height());
    m_loadingLayer->move(0, 0);
    // The shade and the loading layer are in no layout and must be fitted by hand. The loading
    // layer has a fixed size, which a plain resize could not change.
    m_loadingLayer->setFixedSize(size());
    ZuBaseStyleWidget::resizeEvent(event);
}

void ZuRoomMainWidget::closeEvent(QCloseEvent *event)
{
    qDebug() << "close";
    // Listeners run before the next line. One that calls freeRoom leaves this object alive for it,
    // as deletion is deferred there.
    emit quitClient();
    event->ignore(); // the room is left through freeRoom, never by closing its window
}

void ZuRoomMainWidget::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    qDebug() << "shown";
    // Calls QWidget directly, so a showEvent in ZuBaseStyleWidget would not run.
    QWidget::showEvent(event);
}
