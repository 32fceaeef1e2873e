/*
 * Joins three parts that do not know each other: the hall with its buttons, the two course pages,
 * and the message dispatcher. initContext builds the pages and their connections, clearContext
 * deletes them, and the buttons lead to showCalendar or showList, which put a page into the hall.
 * Room options take another path: a dispatcher message arrives in event(), is stored as a flag,
 * and writeRoomOption sends it on in two requests, the second built in the first one's reply
 * handler.
 */
#include "zucourseimpl.h"

#include "messagedispatcher.h"
#include "zuappproperties.h"
#include "zucoursecalendar.h"
#include "zucourseclock.h"
#include "zucoursehttpsession.h"
#include "zucourselist.h"
#include "zucourserequest.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuretranslate.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace {

// The language is appended to this prefix: "en" gives ":/trans/ZuCourse_en".
const QString kCatalogue = QStringLiteral(":/trans/ZuCourse_");
constexpr int kCourseButton = 0;
constexpr int kCalendarTab = 11;
constexpr int kListTab = 12;

// Fills in the index alone, which is how the hall is asked for one of its tabs; callers test the
// result for null before use.
QPushButton *tabButton(int index)
{
    PluginInfo tab;
    tab.index = index;
    return ZuHallMainControl::getInstance()->creatPluginBtn(tab);
}

QByteArray compact(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }

} // namespace

ZuCourseImpl::ZuCourseImpl(ctkPluginContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    // Both messages come back through event(). The destructor takes back the same two
    // registrations, so that the dispatcher does not keep a pointer to a deleted object.
    GetMessageDispatcher()->Register(DEF_ROOM_AUTOSTAGE, this);
    GetMessageDispatcher()->Register(DEF_ROOM_AUTOMUTE, this);
}

ZuCourseImpl::~ZuCourseImpl()
{
    GetMessageDispatcher()->UnRegister(DEF_ROOM_AUTOSTAGE, this);
    GetMessageDispatcher()->UnRegister(DEF_ROOM_AUTOMUTE, this);
}

bool ZuCourseImpl::initInterface() { return true; }

void ZuCourseImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(kCatalogue + language);
}

void ZuCourseImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kCatalogue + first, kCatalogue + second);
}

void ZuCourseImpl::clearContext()
{
    delete m_list;
    // Null is what lets the next initContext build new pages. Until then the hall's tabs stay
    // connected to this object, which is why showList and showCalendar test the pointers.
    m_list = nullptr;
    delete m_calendar;
    m_calendar = nullptr;
}

void ZuCourseImpl::initContext(const QString &json)
{
    const QJsonDocument document = ZuJson::parse(json.toLocal8Bit());
    // A missing "role", or one that is not a number, reads as 0.
    const int role = document.object().value(QStringLiteral("role")).toInt();
    if (m_calendar)
        return; // pages, buttons and connections are built once per page life

    m_calendar = new ZuCourseCalendar;
    m_calendar->setRole(role);
    m_list = new ZuCourseList;
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->loadPluginWidget(m_calendar);
    m_calendar->clickToday();

    PluginInfo course;
    course.index = kCourseButton;
    course.text = tr("Course");
    course.normalIcon = course.hoverIcon = course.checkedIcon = QStringLiteral(":/ZuCourse/res/img/CourseMenu.svg");
    QPushButton *navigation = hall->creatPluginBtn(course);
    QPushButton *calendarTab = tabButton(kCalendarTab);
    QPushButton *listTab = tabButton(kListTab);
    if (navigation) {
        ZuRetranslate::bind(navigation, [navigation] { navigation->setText(tr("Course")); });
        connect(navigation, &QPushButton::clicked, this, &ZuCourseImpl::showCalendar);
    }
    // The hall's own tabs outlive the pages: a later initContext must not connect them twice.
    if (calendarTab)
        connect(calendarTab, &QPushButton::clicked, this, &ZuCourseImpl::showCalendar, Qt::UniqueConnection);
    // Qt::UniqueConnection can recognise a repeated member function but not a repeated lambda, so
    // these slots have to stay member functions.
    if (listTab)
        connect(listTab, &QPushButton::clicked, this, &ZuCourseImpl::showList, Qt::UniqueConnection);
    // Needs no guard against doubles: these connections end with the deleted pages, and this point
    // is reached only after new ones were made.
    connectPages();
}

void ZuCourseImpl::connectPages()
{
    // Emitting the tab's clicked takes the same way as a real click. The slot runs inside the
    // emit, so showList has loaded the page and called loadIfUnselected before the caller hands
    // over its course.
    auto openList = [] {
        if (QPushButton *listTab = tabButton(kListTab))
            emit listTab->clicked(false);
    };
    connect(m_calendar, &ZuCourseCalendar::signalRedirectDetail, this, [this, openList](const QString &number) {
        openList();
        emit m_list->signalSelectItem(number);
    });
    connect(m_calendar, &ZuCourseCalendar::signalSelectedListItem, this,
        [this, openList](const CourseListStruct &item) {
            openList();
            m_list->selectedListItem(item);
        });
    connect(m_calendar, &ZuCourseCalendar::signalCourseListOnlyMenu, m_list, &ZuCourseList::signalCourseListOnlyMenu);
    // A refresh asked for on the list page reloads the calendar as well, from today's date, so
    // that the two pages do not drift apart.
    connect(m_list, &ZuCourseList::signalRefresh, this, [this] {
        m_list->getCourseList();
        m_calendar->refreshCourseList(ZuCourseClock::now().date(), 1);
    });
    connect(m_list, &ZuCourseList::signalStatusJoinSuccess, m_calendar, &ZuCourseCalendar::signalStatusJoinSuccess);
    connect(m_list, &ZuCourseList::signalCourseRecord, this, [] {});
}

void ZuCourseImpl::showList()
{
    // openList emits clicked without a real click, which leaves the tab's checked state alone, so
    // it is set here. setChecked emits no clicked and so does not lead back into this method.
    if (QPushButton *listTab = tabButton(kListTab))
        listTab->setChecked(true);
    if (!m_list)
        return;
    ZuHallMainControl::getInstance()->loadPluginWidget(m_list);
    m_list->loadIfUnselected();
}

void ZuCourseImpl::showCalendar()
{
    // The navigation button leads here too, without touching the tab, so the tab is marked by
    // hand.
    if (QPushButton *calendarTab = tabButton(kCalendarTab))
        calendarTab->setChecked(true);
    if (m_calendar)
        ZuHallMainControl::getInstance()->loadPluginWidget(m_calendar);
}

bool ZuCourseImpl::event(QEvent *event)
{
    // Two different numbers are both called type: the event's Qt type tells that the cast is
    // valid, the type of the cast event tells which message it carries.
    if (event->type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_ROOM_AUTOSTAGE) {
            qDebug() << "///ZuCourseImpl DEF_ROOM_AUTOSTAGE" << custom->data();
            setRootAutoStage(custom->data().toBool());
        } else if (custom->type() == DEF_ROOM_AUTOMUTE) {
            qDebug() << "///ZuCourseImpl DEF_ROOM_AUTOMUTE" << custom->data();
            setRootAutoMute(custom->data().toBool());
        }
    }
    return QObject::event(event);
}

void ZuCourseImpl::setRootAutoStage(bool on)
{
    // Stored before the request because the reply handler reads the member, not this argument.
    // With on and then off before the first reply, two chains run and both write 0.
    m_autoStage = on;
    writeRoomOption(RoomOption::Stage);
}

void ZuCourseImpl::setRootAutoMute(bool on)
{
    m_autoMute = on;
    writeRoomOption(RoomOption::Mute);
}

// One chain per message: this message's detail request, then exactly one room modify built from its reply
// and the flags as they are then. A network error or a 403 ends the chain (the session reports those).
void ZuCourseImpl::writeRoomOption(RoomOption option)
{
    const QString deliverId
        = ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("DeliverId")).toString();
    const ZuCourseHttpSession::Headers headers = ZuCourseHttpSession::tokenHeaders();
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    ZuCourseRequest *detail
        = session->getCourseDetailCourseInfo(compact({ { QStringLiteral("deliverId"), deliverId } }), headers);
    // With this as context, a reply that comes after the service is deleted calls nothing.
    connect(detail, &ZuCourseRequest::finished, this,
        [this, option, headers](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            if (outcome == ZuCourseRequest::Outcome::NetworkError || outcome == ZuCourseRequest::Outcome::DeviceLogout)
                return;
            const bool mute = option == RoomOption::Mute;
            const QJsonObject course = data.toObject();
            // At role level 2 the area's id travels under the "schoolId" key; this body has no key
            // of its own for an area.
            const bool areaLevel = qApp->property(ZuAppProperty::kZuRoleLevel).toInt() == 2;
            QJsonObject body;
            // Going through a variant takes the id as a JSON string or a number: 123 becomes
            // "123", where QJsonValue::toString would give an empty string.
            body.insert(QStringLiteral("deliverId"), course.value(QStringLiteral("deliverId")).toVariant().toString());
            if (mute)
                body.insert(QStringLiteral("autoSilentFlag"), m_autoMute ? 1 : 0);
            else
                body.insert(QStringLiteral("autoOnstageFlag"), m_autoStage ? 1 : 0);
            body.insert(QStringLiteral("userSourceType"), 2);
            body.insert(QStringLiteral("courseSourceType"), 2);
            body.insert(QStringLiteral("schoolId"),
                qApp->property(areaLevel ? ZuAppProperty::kZuAreaId : ZuAppProperty::kZuSchoolId).toString());
            body.insert(QStringLiteral("violenceType"), 1);
            qDebug() << (mute ? "///setCourseMute json" : "///setRootAutoStage json") << compact(body);
            ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
            ZuCourseRequest *modify
                = mute ? session->setCourseMute(compact(body), headers) : session->setCourseStage(compact(body), headers);
            connect(modify, &ZuCourseRequest::finished, this,
                [mute](ZuCourseRequest::Outcome outcome, const QString &msg, const QJsonValue &data) {
                    qDebug() << (mute ? "///signalSetCourseMute" : "///signalSetCourseStage") << data;
                    // Success is silent, and the flag is not set back after a failure: autoStage
                    // and autoMute tell what was asked for, not what the platform took.
                    if (outcome != ZuCourseRequest::Outcome::Failed)
                        return;
                    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
                    hall->showHallTooltip(msg, hall->hallMainWidget(), true, 3000);
                });
        });
}
