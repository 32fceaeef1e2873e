/*
 * Builds and runs the frameless hall window: a navigation column on the left, a title strip and a
 * stack of plug-in pages on the right. buildForm creates the widgets and fills the Form pointers
 * that the other methods go through, so it runs first in the constructor. Navigation buttons are
 * collected by creatPluginBtn and reach the column only in sortPluginBtn. The update mark, the
 * logo and the shade lie outside the layouts and are placed by hand, mostly in resizeEvent. The
 * window never closes itself: it emits closeHall and leaves the rest to the receiver.
 */
#include "zuhallmainwidget.h"

#include "iconbutton.h"
#include "ncframelesshelper.h"
#include "zuhallmaincontrol.h"
#include "zuretranslate.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The # selectors match the object names set in buildForm, so a renamed widget loses its look. The
// text is read as Latin-1 and should stay ASCII. The 10 pixel border image around the panel fits
// the margin of layoutMain, which showShade and resizeEvent repeat as plain numbers.
const char kFormStyle[]
    = "#widgetBg{border: 10px;border-image: url(:/ZuUIFramework/res/img/img_bg.png) 10 10 10 10;}\n"
      "#HallMainWidgetBg{background: #0D1E3B;border-radius: 8px;}\n"
      "#widgetLeft{background: #19325C;border-top-left-radius: 8px;border-bottom-left-radius: 8px;}\n"
      "#widgetTitle{margin-left: 8px;margin-right: 8px;background: #19325C;border-radius: 8px;}\n"
      "#btnClose{border: none;image: url(:/ZuUIFramework/btn_close.svg);}\n"
      "#btnClose:hover{image: url(:/ZuUIFramework/btn_close_press.svg);}\n"
      "#btnMin{border: none;image: url(:/ZuUIFramework/res/btn/btn_min.svg);}\n"
      "#btnMin:hover{image: url(:/ZuUIFramework/res/btn/btn_min_hover.svg);}\n"
      "#btnMax{border: none;image: url(:/ZuUIFramework/res/btn/btn_max.svg);}\n"
      "#btnMax:hover{image: url(:/ZuUIFramework/res/btn/btn_max_hover.svg);}\n"
      "#btnMax:checked{image: url(:/ZuUIFramework/res/btn/btn_restore.svg);}\n"
      "#btnMax:checked:hover{image: url(:/ZuUIFramework/res/btn/btn_restore_hover.svg);}\n"
      "#btnSetting{border: none;image: url(:/ZuUIFramework/res/btn/btn_setting.svg);}\n"
      "#btnSetting:pressed{image: url(:/ZuUIFramework/res/btn/btn_setting_hover.svg);}\n"
      "#btnCalendar, #btnList{border: none;font-size: 16px;color: #FFFFFF;font-weight: 500;"
      "border-top: 3px solid transparent;border-bottom: 3px solid transparent;}\n"
      "#btnCalendar:checked, #btnList:checked{color: #5095FF;border-bottom: 3px solid #5095FF;}\n"
      "IconButton{border: none;padding-bottom: -20px;color: #FFFFFF;font-family: \"Microsoft Yahei\";font-size: "
      "12px;}\n"
      "IconButton:checked{background: #5E2C7DFB;color: #FFFFFF;}\n"
      // The icon inside sets only a background: without this the base style draws its own button frame.
      "IconButton QPushButton{border: none;}\n"
      "#labelLogo{image: url(:/ZuUIFramework/res/img/logo.svg);}";

// The arguments are the normal, hover and checked icon. The rules weigh the same, so the last
// match wins: a checked icon under the mouse shows the checked image.
const QString kNavIconStyle = QStringLiteral(
    "QPushButton{image: url(%1);background:transparent;}                                 "
    "QPushButton:hover{image: url(%2);}                                 QPushButton:checked{image: url(%3);}");

// The layout that receives the item takes ownership.
QSpacerItem *expanding(bool vertical)
{
    return vertical ? new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding)
                    : new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QPushButton *formButton(const char *name, const QSize &size, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    return button;
}

} // namespace

// Pointers only: the widgets and layouts belong to their Qt parents. They hold no valid value
// until buildForm has run.
struct ZuHallMainWidget::Form
{
    QVBoxLayout *layoutMain;
    QWidget *HallMainWidgetBg;
    QHBoxLayout *layoutHeadBtn;
    QVBoxLayout *layoutBtn;
    QPushButton *btnSetting, *btnCalendar, *btnList, *btnMin, *btnMax, *btnClose;
    QStackedWidget *stackedWidget;
};

ZuHallMainWidget::ZuHallMainWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Form)
{
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    // A click on an empty part of the window can thus take the focus away from an input field.
    setFocusPolicy(Qt::StrongFocus);
    m_helper = new NcFramelessHelper(this);
    m_helper->activateOn(this);
    m_helper->setWidgetMovable(true);
    m_helper->setWidgetResizable(false);

    m_hasUpdate = new QLabel(this);
    m_hasUpdate->setObjectName(QStringLiteral("labHasUpdate"));
    m_hasUpdate->setFixedSize(6, 6);
    m_hasUpdate->setStyleSheet(
        QStringLiteral("QLabel#labHasUpdate{background: #D31E1E;border: 0px;border-radius: 3px;}"));
    m_hasUpdate->raise();
    m_hasUpdate->hide();

    m_logo = new QWidget(m_ui->HallMainWidgetBg);
    m_logo->setFixedSize(662, 460);
    m_logo->setAttribute(Qt::WA_StyledBackground);
    m_logo->setStyleSheet(QStringLiteral("image: url(:/ZuUIFramework/res/img/img_logo.png);"));
    // The logo was created after the stack and would cover it; placed under it, it shows only
    // where no page paints over it.
    m_logo->stackUnder(m_ui->stackedWidget);

    m_navGroup = new QButtonGroup(this);
    m_navGroup->setExclusive(true);
    // Only the page with id 0 has the calendar and list tabs. idClicked follows user clicks, not
    // setChecked, so the selection made in sortPluginBtn does not run this.
    connect(m_navGroup, &QButtonGroup::idClicked, this, [this](int id) {
        m_ui->btnCalendar->setVisible(id == 0);
        m_ui->btnList->setVisible(id == 0);
    });
    connect(m_ui->btnClose, &QPushButton::clicked, this, &ZuHallMainWidget::closeHall);
    connect(m_ui->btnMin, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_ui->btnMax, &QPushButton::toggled, this, &ZuHallMainWidget::setMaximised);

    m_shade = new QWidget(this);
    m_shade->setAttribute(Qt::WA_StyledBackground);
    m_shade->setStyleSheet(QStringLiteral("background-color:%1;").arg(m_shadeColour));
    m_shade->hide();
    // Replaces the title that buildForm has set.
    setWindowTitle(QGuiApplication::applicationDisplayName());
}

// Frees just the pointer struct; the base destructor then deletes the child widgets.
ZuHallMainWidget::~ZuHallMainWidget() { delete m_ui; }

// Nests the layouts from the outside in: window, widgetBg, layoutMain with its 10 pixel margin,
// HallMainWidgetBg, and in that a row of navigation column and right-hand side. Only widgets
// needed later are stored in m_ui.
void ZuHallMainWidget::buildForm()
{
    setObjectName(QStringLiteral("ZuHallMainWidget"));
    resize(1093, 673);
    setWindowTitle(QCoreApplication::translate("ZuHallMainWidget", "Form"));
    setStyleSheet(QLatin1String(kFormStyle));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *widgetBg = new QWidget(this);
    widgetBg->setObjectName(QStringLiteral("widgetBg"));
    widgetBg->setAttribute(Qt::WA_StyledBackground);
    verticalLayout->addWidget(widgetBg);
    m_ui->layoutMain = new QVBoxLayout(widgetBg);
    m_ui->layoutMain->setObjectName(QStringLiteral("layoutMain"));
    m_ui->layoutMain->setContentsMargins(10, 10, 10, 10);
    m_ui->HallMainWidgetBg = new QWidget(widgetBg);
    m_ui->HallMainWidgetBg->setObjectName(QStringLiteral("HallMainWidgetBg"));
    m_ui->HallMainWidgetBg->setAttribute(Qt::WA_StyledBackground);
    m_ui->layoutMain->addWidget(m_ui->HallMainWidgetBg);
    auto *layoutContent = new QHBoxLayout(m_ui->HallMainWidgetBg);
    layoutContent->setObjectName(QStringLiteral("layoutContent"));
    layoutContent->setSpacing(0);
    layoutContent->setContentsMargins(0, 0, 0, 0);

    // Navigation column.
    auto *widgetLeft = new QWidget(m_ui->HallMainWidgetBg);
    widgetLeft->setObjectName(QStringLiteral("widgetLeft"));
    widgetLeft->setAttribute(Qt::WA_StyledBackground);
    widgetLeft->setFixedWidth(90);
    layoutContent->addWidget(widgetLeft);
    auto *verticalLayout4 = new QVBoxLayout(widgetLeft);
    verticalLayout4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout4->setContentsMargins(0, 0, 0, 22);
    auto *widgetUser = new QWidget(widgetLeft);
    widgetUser->setObjectName(QStringLiteral("widgetUser"));
    widgetUser->setFixedHeight(80);
    verticalLayout4->addWidget(widgetUser);
    auto *verticalLayout3 = new QVBoxLayout(widgetUser);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setContentsMargins(0, 0, 0, 0);
    // Takes the spare height, so head-area widgets sit at the bottom of the 80 pixel block.
    verticalLayout3->addItem(expanding(true));
    m_ui->layoutHeadBtn = new QHBoxLayout;
    m_ui->layoutHeadBtn->setObjectName(QStringLiteral("layoutHeadBtn"));
    verticalLayout3->addLayout(m_ui->layoutHeadBtn);
    auto *widgetNavBar = new QWidget(widgetLeft);
    widgetNavBar->setObjectName(QStringLiteral("widgetNavBar"));
    verticalLayout4->addWidget(widgetNavBar);
    m_ui->layoutBtn = new QVBoxLayout(widgetNavBar);
    m_ui->layoutBtn->setObjectName(QStringLiteral("layoutBtn"));
    m_ui->layoutBtn->setContentsMargins(0, 42, 0, 0);
    // Keeps the navigation buttons at the top and pushes the logo and settings button to the
    // bottom of the column.
    verticalLayout4->addItem(expanding(true));
    auto *verticalLayout7 = new QVBoxLayout;
    verticalLayout7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout7->setSpacing(130);
    // A margin of -1 leaves that side at its default, which is 0 for a layout nested in another.
    verticalLayout7->setContentsMargins(-1, 0, -1, 0);
    verticalLayout4->addLayout(verticalLayout7);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    auto *labelLogo = new QLabel(widgetLeft);
    labelLogo->setObjectName(QStringLiteral("labelLogo"));
    labelLogo->setFixedSize(53, 101);
    horizontalLayout->addWidget(labelLogo);
    verticalLayout7->addLayout(horizontalLayout);
    auto *horizontalLayout3 = new QHBoxLayout;
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout3->setSpacing(0);
    horizontalLayout3->setContentsMargins(-1, -1, -1, 0);
    m_ui->btnSetting = formButton("btnSetting", QSize(20, 20), widgetLeft);
    horizontalLayout3->addWidget(m_ui->btnSetting);
    verticalLayout7->addLayout(horizontalLayout3);

    // Title strip and page stack.
    auto *verticalLayout2 = new QVBoxLayout;
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setContentsMargins(-1, 8, -1, 0);
    layoutContent->addLayout(verticalLayout2);
    auto *widgetTitle = new QWidget(m_ui->HallMainWidgetBg);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    widgetTitle->setAttribute(Qt::WA_StyledBackground);
    widgetTitle->setFixedHeight(42);
    verticalLayout2->addWidget(widgetTitle);
    auto *horizontalLayout2 = new QHBoxLayout(widgetTitle);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(0);
    horizontalLayout2->setContentsMargins(20, 0, 20, 0);
    // The two expanding spacers share the free width around the tabs. This fixed 70 on the left
    // partly offsets the window buttons on the right, which take 3 * 24 + 2 * 14 = 100, so the
    // tabs end up near the middle.
    horizontalLayout2->addItem(new QSpacerItem(70, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayout2->addItem(expanding(false));
    auto *layoutTopBtn = new QHBoxLayout;
    layoutTopBtn->setObjectName(QStringLiteral("layoutTopBtn"));
    layoutTopBtn->setSpacing(66);
    layoutTopBtn->setContentsMargins(0, -1, -1, -1);
    m_ui->btnCalendar = formButton("btnCalendar", QSize(86, 36), widgetTitle);
    m_ui->btnList = formButton("btnList", QSize(86, 36), widgetTitle);
    // A button group is exclusive by default, so one of the two tabs is checked at a time.
    auto *buttonGroup = new QButtonGroup(this);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    for (QPushButton *button : { m_ui->btnCalendar, m_ui->btnList }) {
        button->setCheckable(true);
        buttonGroup->addButton(button);
        layoutTopBtn->addWidget(button);
    }
    m_ui->btnCalendar->setChecked(true);
    // The lambda reads both buttons through m_ui, so it must not run before they are created above
    // or after the window is gone.
    ZuRetranslate::bind(this, [this] {
        m_ui->btnCalendar->setText(QCoreApplication::translate("ZuHallMainWidget", "课程日历"));
        m_ui->btnList->setText(QCoreApplication::translate("ZuHallMainWidget", "课程列表"));
    });
    horizontalLayout2->addLayout(layoutTopBtn);
    horizontalLayout2->addItem(expanding(false));
    auto *horizontalLayout4 = new QHBoxLayout;
    horizontalLayout4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout4->setSpacing(14);
    horizontalLayout4->setContentsMargins(0, -1, -1, -1);
    m_ui->btnMin = formButton("btnMin", QSize(24, 24), widgetTitle);
    m_ui->btnMax = formButton("btnMax", QSize(24, 24), widgetTitle);
    m_ui->btnMax->setCheckable(true);
    m_ui->btnClose = formButton("btnClose", QSize(24, 24), widgetTitle);
    for (QPushButton *button : { m_ui->btnMin, m_ui->btnMax, m_ui->btnClose }) {
        button->setCursor(Qt::PointingHandCursor);
        horizontalLayout4->addWidget(button);
    }
    horizontalLayout2->addLayout(horizontalLayout4);
    auto *verticalLayout5 = new QVBoxLayout;
    verticalLayout5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout5->setContentsMargins(-1, 0, 0, -1);
    m_ui->stackedWidget = new QStackedWidget(m_ui->HallMainWidgetBg);
    m_ui->stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    verticalLayout5->addWidget(m_ui->stackedWidget);
    verticalLayout2->addLayout(verticalLayout5);
}

// Indices 11 to 13 hand out the fixed buttons and ignore the text and icons in info. Index 14
// returns null even when it has added the widget, so null alone does not mean failure; 10 and
// everything else outside 0 to 9 also give null.
QPushButton *ZuHallMainWidget::creatPluginBtn(const PluginInfo &info)
{
    switch (info.index) {
    case 11:
        return m_ui->btnCalendar;
    case 12:
        return m_ui->btnList;
    case 13:
        return m_ui->btnSetting;
    case 14:
        if (info.widget)
            m_ui->layoutHeadBtn->addWidget(info.widget);
        return nullptr;
    default:
        break;
    }
    if (info.index < 0 || info.index > 9)
        return nullptr;
    // The window owns the button. It has no place in the column until the next sortPluginBtn.
    auto *button = new IconButton(this);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(72);
    button->setText(info.text);
    button->iconButton()->setFixedSize(22, 22);
    // One arg call with three values replaces all markers in a single pass, so a percent sign in a
    // path is not taken for a marker.
    button->iconButton()->setStyleSheet(kNavIconStyle.arg(info.normalIcon, info.hoverIcon, info.checkedIcon));
    button->setProperty("index", info.index);
    m_navButtons.append(button);
    m_navGroup->addButton(button, info.index);
    return button;
}

// Buttons created as 3, 0, 5 end up as 0, 3, 5 from top to bottom, with 0 checked. Each call moves
// the selection back to the first button, without a click signal. Buttons with equal indices have
// no defined order among themselves, as std::sort is not stable.
void ZuHallMainWidget::sortPluginBtn()
{
    std::sort(m_navButtons.begin(), m_navButtons.end(),
        [](QPushButton *a, QPushButton *b) { return a->property("index").toInt() < b->property("index").toInt(); });
    for (QPushButton *button : qAsConst(m_navButtons))
        m_ui->layoutBtn->addWidget(button); // one already in the layout moves to the end
    if (!m_navButtons.isEmpty())
        m_navButtons.first()->setChecked(true);
}

// The stack becomes the page's parent and so its owner. The page must not be null;
// ZuHallMainControl checks that.
void ZuHallMainWidget::loadPluginWidget(QWidget *page)
{
    m_ui->stackedWidget->addWidget(page);
    m_ui->stackedWidget->setCurrentWidget(page);
}

QWidget *ZuHallMainWidget::currentPage() const { return m_ui->stackedWidget->currentWidget(); }

void ZuHallMainWidget::setHasUpdate(bool hasUpdate) { m_hasUpdate->setVisible(hasUpdate); }

// While visible, the shade lies over the panel and keeps clicks from the widgets below; raise()
// puts it above siblings added since. The colour is style sheet text: in #B2000000 the first pair
// is alpha, 178 of 255, about 70 percent black.
void ZuHallMainWidget::showShade(bool visible, const QString &colour)
{
    m_shadeColour = colour;
    m_shade->move(10, 10);
    m_shade->setVisible(visible);
    m_shade->setStyleSheet(QStringLiteral("background-color:%1;").arg(colour));
    if (visible)
        m_shade->raise();
}

// A maximised window gives up the 10 pixel border and cannot be dragged; restoring brings both
// back.
void ZuHallMainWidget::setMaximised(bool maximised)
{
    m_helper->setWidgetMovable(!maximised);
    const int margin = maximised ? 0 : 10;
    m_ui->layoutMain->setContentsMargins(margin, margin, margin, margin);
    if (maximised)
        showMaximized();
    else
        showNormal();
}

void ZuHallMainWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Leaves out 10 pixels on each side, to go with the fixed (10, 10) position: a window of 1300
    // by 740 gets a shade of 1280 by 720.
    m_shade->resize(width() - 20, height() - 20);
    // Waits until the layouts have given the panel its new size, then puts the logo in its bottom
    // right corner: at (618, 260) in a panel of 1280 by 720. With this as context, the timer does
    // nothing once the window is deleted.
    QTimer::singleShot(50, this, [this] {
        QWidget *page = m_ui->HallMainWidgetBg;
        m_logo->move(page->width() - 662, page->height() - 460);
        m_logo->show();
    });
    // The height, not the maximise button, decides which offsets apply. They differ by the 10
    // pixel border, so the mark keeps its place in the panel: 740 gives (63, 688), 1040 gives (53,
    // 998). The 42 is the column's bottom margin of 22 plus the 20 pixel settings button.
    if (height() >= 1040)
        m_hasUpdate->move(53, height() - 42);
    else
        m_hasUpdate->move(63, height() - 52);
}

// A close request from the system takes the same path as the close button. The event is refused so
// that Qt does not hide the window itself. The receiver must not delete the window directly, only
// later, as this handler is still running.
void ZuHallMainWidget::closeEvent(QCloseEvent *event)
{
    emit closeHall();
    event->ignore();
}

void ZuHallMainWidget::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}
