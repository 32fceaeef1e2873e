/*
 * Registers one object as a core service and as an event handler, then runs the paging and the
 * share switch of a meeting. initContext builds the controls, connects them and activates the
 * model; clearContext cuts the model off again and belongs between two entries, or the page slots
 * would be connected twice. Clicks and swipes both end in startPaging, which locks the page
 * buttons until the model emits pageEnabled. Share events arrive through handleEvent and reach
 * moveTiles by way of the event queue.
 */
#include "zuvideomeetingimpl.h"

#include "meetingcontrol.h"
#include "meetingroute.h"
#include "zumaingridlayout.h"
#include "zusharevlayout.h"

#include "ctkPluginContext.h"
#include "service/event/ctkEvent.h"
#include "service/event/ctkEventConstants.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kShareTopic = QStringLiteral("org/chengling/ZuRemote/DesktopShare");
const QString kMeetingTopic = QStringLiteral("org/chengling/ZuRemote/VideoMeeting");
constexpr int kSwipePx = 5;

} // namespace

ZuVideoMeetingImpl::ZuVideoMeetingImpl(ctkPluginContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    context->registerService(ZuCoreInterface_iid, this,
        { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuVideoMeeting") } });
    context->registerService(ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, kShareTopic } });
    context->registerService(ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, kMeetingTopic } });
}

ZuVideoMeetingImpl::~ZuVideoMeetingImpl() = default;

bool ZuVideoMeetingImpl::initInterface() { return true; }

void ZuVideoMeetingImpl::installTranslator(const QString &language)
{
    // The language is a bare suffix: "en" gives ":/trans/ZuVideoMeeting_en".
    ZuMainController::getInstance()->installTranslator(QStringLiteral(":/trans/ZuVideoMeeting_") + language);
}

void ZuVideoMeetingImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(
        QStringLiteral(":/trans/ZuVideoMeeting_") + first, QStringLiteral(":/trans/ZuVideoMeeting_") + second);
}

void ZuVideoMeetingImpl::remoteData(int, const QString &, const QString &) { }

void ZuVideoMeetingImpl::initContext(const QString &json)
{
    const QJsonValue role = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role"));
    m_shareMode = false;
    // An event accepted from here on is only queued, so its moveTiles runs from the event loop,
    // after the controls below exist.
    m_active = true;
    // A missing role, or one that is not a JSON number, counts as 0; only a numeric 1 gives true.
    m_master = (role.isDouble() ? role.toInt() : 0) == 1;
    initUI();
    initConnect();
    // Comes last, so that signals raised by this call already find their slots connected.
    MeetingControl::getInstance()->setActive();
}

void ZuVideoMeetingImpl::clearContext()
{
    // Runs while the connections still stand, so signals it raises are delivered; the two
    // disconnects follow because the route is a receiver of its own.
    MeetingControl::getInstance()->clear();
    MeetingControl::getInstance()->disconnect(this);
    if (m_route)
        m_route->disconnectModel();
    m_active = false;
}

void ZuVideoMeetingImpl::initUI()
{
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    m_grid = new ZuMainGridLayout;
    room->addLayout(m_grid);
    m_strip = new ZuShareVLayout;
    // An entry starts in grid mode, matching the share mode that initContext has just reset.
    m_strip->setStripVisible(false);
    room->addVideoLayout(m_strip);
    // A route works on the two layouts it was built with, so one left from an earlier entry is
    // replaced.
    delete m_route;
    m_route = new MeetingRoute(m_grid, m_strip, this);

    m_previous = new ZuToolAction;
    m_previous->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_previous->setStypePre(QStringLiteral(":/images/icon_left"), true);
    m_previous->setIconSize(QSize(14, 20));
    m_previous->setCheckable(false);
    m_previous->setChecked(false);
    m_previous->setToolTip(tr("Last Page"));
    m_next = new ZuToolAction;
    m_next->setStypePre(QStringLiteral(":/images/icon_right"), true);
    m_next->setIconSize(QSize(14, 20));
    m_next->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_next->setIsCanDrag(false);
    m_next->updateStype();
    m_next->setToolTip(tr("Next Page"));
    m_pageButton = new QPushButton;
    m_pageButton->setObjectName(QStringLiteral("PushButtonPage"));
    m_pageButton->setMinimumSize(92, 40);
    m_pageButton->setMaximumSize(92, 40);
    m_pageButton->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;}\nQPushButton:checked{background: #DE6F6F;}\n"));
    m_pageButton->setCheckable(false);
    m_pageButton->setToolTip(tr("Pages"));
    auto *box = new QVBoxLayout(m_pageButton);
    box->setObjectName(QStringLiteral("verticalLayoutPage"));
    box->setSpacing(5);
    box->setContentsMargins(0, 5, 0, 5);
    m_pageLabel = new QLabel(QStringLiteral("1/1"), m_pageButton);
    m_pageLabel->setObjectName(QStringLiteral("LabelNum"));
    m_pageLabel->setStyleSheet(QStringLiteral("font: 22px \"微软雅黑\";\ncolor: #666666;"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    box->addWidget(m_pageLabel);

    room->addToolBtn(301, m_previous, true);
    room->addToolBtn(303, m_next, true);
    room->addToolBtn(302, m_pageButton, true);
    // The page controls stay hidden until pageChanged reports more than one page.
    m_previous->hide();
    m_next->hide();
    m_pageButton->hide();
    room->setIsAutoHideToolBar(true);
    // Installed once the buttons exist, because eventFilter dereferences them. Installing the same
    // filter again on one widget does not make it run twice.
    if (QWidget *video = room->videoWidget())
        video->installEventFilter(this);
}

// The model's page signals come here; users and frames go to the layouts through the route.
void ZuVideoMeetingImpl::initConnect()
{
    // moveTiles calls this function again without dropping the button connections;
    // UniqueConnection keeps one click from turning two pages.
    connect(m_previous, &QAbstractButton::clicked, this, &ZuVideoMeetingImpl::onPageLast, Qt::UniqueConnection);
    connect(m_next, &QAbstractButton::clicked, this, &ZuVideoMeetingImpl::onPageNext, Qt::UniqueConnection);
    MeetingControl *model = MeetingControl::getInstance();
    m_route->connectModel();
    connect(model, &MeetingControl::pageChanged, this, &ZuVideoMeetingImpl::onPageChanged);
    connect(model, &MeetingControl::pageEnabled, this, &ZuVideoMeetingImpl::onPageEnabled);
}

void ZuVideoMeetingImpl::onPageChanged(int cur, int max)
{
    qDebug() << "pageChanged" << cur << max << m_busy;
    m_previous->setVisible(max > 1);
    m_next->setVisible(max > 1);
    m_pageButton->setVisible(max > 1);
    // While a page turn is pending the buttons stay disabled; the numbers stored below let
    // onPageEnabled set them later. On page 1 of 3 only the next button is enabled and the label
    // reads "1/3".
    if (!m_busy) {
        m_previous->setEnabled(cur > 1);
        m_next->setEnabled(cur < max);
    }
    m_currentPage = cur;
    m_lastPage = max;
    m_pageLabel->setText(QStringLiteral("%1/%2").arg(cur).arg(max));
}

void ZuVideoMeetingImpl::onPageEnabled(bool enabled)
{
    qDebug() << "pageEnabled" << enabled << m_currentPage << m_lastPage;
    // Computed from the last stored page numbers, not from the argument, so the first and last
    // page keep their outer button disabled.
    m_previous->setEnabled(m_currentPage > 1);
    m_next->setEnabled(m_currentPage < m_lastPage);
    m_busy = false;
}

void ZuVideoMeetingImpl::startPaging(bool next)
{
    // Set before the model is called, so that a pageChanged raised during the call cannot enable
    // the buttons early.
    m_busy = true;
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    if (next)
        MeetingControl::getInstance()->pageDown();
    else
        MeetingControl::getInstance()->pageUp();
}

void ZuVideoMeetingImpl::onPageLast() { startPaging(false); }

void ZuVideoMeetingImpl::onPageNext() { startPaging(true); }

bool ZuVideoMeetingImpl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ZuRoomMainControl::getInstance()->videoWidget())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        // Only the start is noted; the event is passed on, so the video widget still handles its
        // own mouse input.
        m_pressed = true;
        m_pressX = pos.x();
        m_pressY = pos.y();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        // A release without a press seen here turns no page.
        if (m_pressed) {
            const int dx = pos.x() - m_pressX;
            // Dragging left goes forward: a press at x 300 and release at 290 gives -10 and turns
            // to the next page, while exactly 5 pixels does nothing. The isEnabled tests also
            // block a swipe while a turn is pending.
            if (m_next->isEnabled() && dx < -kSwipePx && m_lastPage >= m_currentPage + 1)
                startPaging(true);
            else if (m_previous->isEnabled() && dx > kSwipePx && m_currentPage - 1 >= 1)
                startPaging(false);
        }
        m_pressed = false;
        m_pressX = pos.x();
        m_pressY = pos.y();
    }
    return QObject::eventFilter(watched, event);
}

void ZuVideoMeetingImpl::handleEvent(const ctkEvent &event)
{
    if (!m_active || event.getTopic() != kShareTopic)
        return;
    const QString title = event.getProperty(QStringLiteral("title")).toString();
    if (title != QLatin1String("startShare") && title != QLatin1String("endShare"))
        return;
    const bool start = title == QLatin1String("startShare");
    qDebug() << title;
    // Captures just the flag, so the event need not outlive this call. With this object as
    // context, the work runs in its thread and is dropped if it is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, start] { moveTiles(start); }, Qt::QueuedConnection);
}

void ZuVideoMeetingImpl::moveTiles(bool toStrip)
{
    // Keeps page signals away during the move. It is also needed because initConnect connects the
    // two page slots without UniqueConnection, so each would otherwise run once more after every
    // switch.
    MeetingControl::getInstance()->disconnect(this);
    m_route->moveTiles(toStrip);
    initConnect();
    m_shareMode = toStrip;
}
