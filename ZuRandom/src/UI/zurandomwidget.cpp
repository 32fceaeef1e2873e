/*
 * Shows the random pick window and, as a separate pop-up, the award notice. The pick window moves
 * from Ready through Rolling to Picked: clicks on its control button drive the steps and signal
 * them to the outside, while startRoll and stopRoll let other code play a roll without the
 * buttons. The timer only changes the face on display; the chosen user is fixed before rolling
 * starts and shown when it stops. Setting a new user list returns the window to Ready.
 */
#include "zurandomwidget.h"

#include "messagedispatcher.h"
#include "messageids.h"
#include "ncframelesshelper.h"
#include "zubordershadow.h"
#include "zuhallmaincontrol.h"
#include "zuretranslate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kDefaultHead[] = ":/ZuRandom/res/img/default_head.png";

// The # selectors match object names set in buildForm; renaming a widget there silently drops its
// rules here.
const char kStyle[] = R"(
QLabel { font-size: 20px; color: #FFFFFF; }
#ZuRandomWidgetBg { background: #2E3249; border-radius: 8px; }
#labelName { color: #FFFFFF; font-size: 22px; }
#pageStart { background: transparent; }
#btnClose { border: none; background: transparent; image: url(:/ZuRandom/res/btn/btn_close.svg); }
#btnClose:hover { image: url(:/ZuRandom/res/btn/btn_close_hover.svg); }
#btnControl { color: #2C7DFB; font-size: 18px; background: #2E3249; border-radius: 6px; border: 1px solid #2C7DFB; }
#btnControl:pressed { color: #FFFFFF; }
#btnControl:disabled { background: rgba(204, 204, 204, 0.97); }
#labelPixmap { border-radius: 47px; border-image: url(:/ZuRandom/res/img/default_head.png); }
)";

// Kept between rolls, so a roll in turn carries on where the last one ended.
int s_rollingPosition = 0; // one roll position for the whole process

// Scales a 32-bit random number r to 0..n-1 as r * n / 2^32. With n = 5, r = 2^31 gives 2 and the
// largest r gives 4. The product needs 64 bits, or it would overflow. n must be above 0: for 0 the
// result is 0, which is no index into an empty list.
int boundedDraw(int n) { return int((quint64(QRandomGenerator::global()->generate()) * quint64(n)) >> 32); }

} // namespace

ZuRandomWidget::ZuRandomWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_frameless(new NcFramelessHelper(this))
{
    // The form comes first, because the connections below need its buttons.
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_frameless->setWidgetMovable(true);
    m_frameless->setWidgetResizable(false);
    m_frameless->activateOn(this);
    auto *shadow = new ZuBorderShadow(this);
    shadow->setRoundRadius(4);
    shadow->bind(this);
    m_timer->setInterval(kRollMs);
    connect(m_timer, &QTimer::timeout, this, &ZuRandomWidget::rollStep);
    connect(m_btnClose, &QPushButton::clicked, this, [this] {
        // Stopping the timer keeps the closed window from rolling on; close then leads to
        // closeEvent, which signals the end of the pick.
        m_timer->stop();
        close();
    });
    connect(m_btnControl, &QPushButton::clicked, this, &ZuRandomWidget::onControlClicked);
    updateControlText();
}

// The helper is a child, deleted only later in ~QWidget, so it is still valid here.
ZuRandomWidget::~ZuRandomWidget() { m_frameless->removeFrom(this); }

void ZuRandomWidget::buildForm()
{
    setWindowTitle(QCoreApplication::translate("ZuRandomWidget", "随机选人"));
    setFixedWidth(544);
    setMinimumHeight(388);
    setMaximumHeight(414);
    resize(544, 414);
    setStyleSheet(QString::fromLatin1(kStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("ZuRandomWidgetBg"));
    background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setFixedHeight(64);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(35, 0, 20, 0);
    auto *labelTitle = new QLabel(title);
    ZuRetranslate::bind(
        labelTitle, [labelTitle] { labelTitle->setText(QCoreApplication::translate("ZuRandomWidget", "随机选人")); });
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    titleRow->addWidget(labelTitle);
    titleRow->addStretch();
    m_btnClose = new QPushButton(title);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(18, 18);
    m_btnClose->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_btnClose);
    column->addWidget(title);

    m_stack = new QStackedWidget(background);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_pageStart = new QWidget;
    m_pageStart->setObjectName(QStringLiteral("pageStart"));
    auto *page = new QVBoxLayout(m_pageStart);
    page->setContentsMargins(0, 55, 0, 30);
    auto *headRow = new QHBoxLayout;
    headRow->setContentsMargins(0, 20, 0, 0);
    headRow->addStretch();
    m_labelPixmap = new QLabel(m_pageStart);
    m_labelPixmap->setObjectName(QStringLiteral("labelPixmap"));
    // The style's corner radius of 47 is half of 94, which turns the square picture into a circle.
    m_labelPixmap->setFixedSize(94, 94);
    headRow->addWidget(m_labelPixmap);
    headRow->addStretch();
    page->addLayout(headRow);
    m_labelName = new QLabel(m_pageStart);
    m_labelName->setTextFormat(Qt::PlainText); // a member's own name
    m_labelName->setObjectName(QStringLiteral("labelName"));
    m_labelName->setAlignment(Qt::AlignCenter);
    page->addWidget(m_labelName);
    page->addStretch();
    auto *controlRow = new QHBoxLayout;
    controlRow->addStretch();
    m_btnControl = new QPushButton(m_pageStart);
    m_btnControl->setObjectName(QStringLiteral("btnControl"));
    m_btnControl->setFixedSize(127, 38);
    m_btnControl->setCursor(Qt::PointingHandCursor);
    controlRow->addWidget(m_btnControl);
    controlRow->addStretch();
    page->addLayout(controlRow);
    m_stack->addWidget(m_pageStart);
    m_stack->setCurrentWidget(m_pageStart);
    column->addWidget(m_stack, 1);
}

QString ZuRandomWidget::headImagePath(const Sdk::User &user)
{
    // The member list's cache of head pictures; anything that does not load shows the default head.
    const QString path = Sdk::headImageCachePath(user.headImg());
    // canRead makes only a quick check without decoding the whole picture, which matters because
    // this runs at each roll step.
    if (path.isEmpty() || !QImageReader(path).canRead())
        return QString::fromLatin1(kDefaultHead);
    return path;
}

int ZuRandomWidget::rollingPosition() { return s_rollingPosition; }

void ZuRandomWidget::showUser(const Sdk::User &user)
{
    m_labelName->setText(user.userName());
    // Set on the label itself, so it overrides the default picture from the window's style sheet.
    m_labelPixmap->setStyleSheet(QStringLiteral("border-radius:47px;border-image:url(%1);").arg(headImagePath(user)));
}

void ZuRandomWidget::rollStep()
{
    const int n = m_users.size();
    if (n == 0)
        return;
    int index = 0;
    // Short lists are stepped through in turn, longer ones jump at random. With 3 users and a
    // stored position of 2, index 2 is shown and 3 is stored; the next tick finds 3 > 2 and wraps
    // to 0. The same test catches a position left over from a longer list.
    if (n < kRandomFrom) {
        index = s_rollingPosition > n - 1 ? 0 : s_rollingPosition;
        s_rollingPosition = index + 1;
    } else {
        index = boundedDraw(n);
    }
    showUser(m_users.at(index));
}

void ZuRandomWidget::onControlClicked()
{
    switch (m_state) {
    case Ready:
        // An empty list must be caught before the draw below, which would index into nothing. The
        // state stays Ready, so a later click can try again.
        if (m_users.isEmpty()) {
            ZuHallMainControl::getInstance()->showHallTooltip(tr("No students have joined the class yet"), this, false, 3000);
            return;
        }
        m_state = Rolling;
        // The result is settled here, before the first tick, and its id goes out with randomStart,
        // so receivers know it while the roll is still running.
        m_chosen = m_users.at(boundedDraw(m_users.size()));
        m_timer->start();
        emit randomStart(m_chosen.userId());
        updateControlText();
        break;
    case Rolling:
        m_state = Picked;
        stopRoll();
        emit randomStop(m_chosen.userId());
        GetMessageDispatcher()->PostLfMessageAsync(DEF_RANDOM_PICKED, QVariant(m_chosen.toVariantMap()));
        updateControlText();
        break;
    default:
        // The state stays Picked, so a further click asks again until setUserList resets it.
        emit userStage(m_chosen.userId());
        break;
    }
}

void ZuRandomWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_btnControl)
        updateControlText();
    QWidget::changeEvent(event);
}

void ZuRandomWidget::updateControlText()
{
    if (m_state == Ready || m_state == Rolling) {
        m_stack->setCurrentWidget(m_pageStart);
        m_btnControl->setText(m_state == Ready ? tr("Start") : tr("Stop"));
    } else {
        m_btnControl->setText(tr("Up"));
    }
}

void ZuRandomWidget::setUserList(const QList<Sdk::User> &users)
{
    m_state = Ready;
    m_stack->setCurrentWidget(m_pageStart);
    updateControlText();
    m_users = users;
    if (m_users.isEmpty())
        m_labelName->clear();
    else
        showUser(m_users.first());
}

// Plays a roll whose result was drawn elsewhere: the chosen user is given, the buttons are hidden,
// and no signal goes out. It runs until stopRoll.
void ZuRandomWidget::startRoll(const QList<Sdk::User> &users, const Sdk::User &chosen)
{
    m_users = users;
    m_chosen = chosen;
    m_btnClose->hide();
    m_btnControl->hide();
    m_state = Rolling;
    m_timer->start();
}

void ZuRandomWidget::stopRoll()
{
    // The timer stops first, so no later tick can replace the chosen face. The last rolled face
    // may be someone else's, hence the explicit showUser. m_state is left to the caller.
    m_timer->stop();
    showUser(m_chosen);
}

void ZuRandomWidget::closeEvent(QCloseEvent *event)
{
    // Emitting here rather than in the button's handler also covers a close that comes from the
    // window system.
    emit randomClose();
    QWidget::closeEvent(event);
}

AwardItem::AwardItem(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_labelPixmap(new QLabel(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing deletes the object, so it must be created with new and not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(174, 210);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("AwardItemBg"));
    background->setStyleSheet(QStringLiteral("#AwardItemBg { background: transparent; }"));
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_labelPixmap->setParent(background);
    m_labelPixmap->setObjectName(QStringLiteral("labelPixmap"));
    m_labelPixmap->setFixedSize(174, 154);
    column->addWidget(m_labelPixmap);
    auto *text = new QPushButton(QCoreApplication::translate("ZuRandomWidget", "您被选中了~"), background);
    text->setObjectName(QStringLiteral("btnAwardText"));
    text->setStyleSheet(QStringLiteral(
        "border: none; background: transparent; font-family: \"Microsoft Yahei\"; font-size: 18px; color: #DE6F6F;"));
    column->addWidget(text);
}

AwardItem::~AwardItem() = default;

// Sets the picture and starts the fade-in and the timed close. The window is not shown here, so
// the caller has to show it.
void AwardItem::showAward(const QString &imagePath)
{
    m_labelPixmap->setStyleSheet(QStringLiteral("border-image:url(%1);").arg(imagePath));
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1.0);
    // The widget takes ownership of the effect, and the animation below deletes itself when it
    // stops.
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QPropertyAnimation::DeleteWhenStopped);
    // With this window as context, the timer is dropped if the window is closed and deleted
    // earlier.
    QTimer::singleShot(kCloseMs, this, &QWidget::close);
}
