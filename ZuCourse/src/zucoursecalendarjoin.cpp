// The calendar page's room-join flow.
#include "zucoursecalendar.h"

#include "coption.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "ctkServiceReference.h"
#include "loginsession.h"
#include "sdksession.h"
#include "sdkuser.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zuloadingwidget.h"
#include "zumaincontroller.h"
#include "zuroomsettingservice.h"
#include "zucourseteacher.h"
#include "zusettingscontrol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <QTimer>

namespace {

// Holds the interval in a function-local static and returns a reference, so the setter writes and
// setJoinRoom reads the same variable.
int &joinBusyInterval()
{
    static int ms = 20000;
    return ms;
}

// Group name under which the microphone, camera and device-room options are stored.
const QString kDevice = QStringLiteral("device");

} // namespace

void ZuCourseCalendar::setJoinBusyInterval(int ms) { joinBusyInterval() = ms; }

void ZuCourseCalendar::joinRequested(const CourseListStruct &item)
{
    // The record carries the course password: it stays out of the log.
    qDebug() << "///signalStatusJoinSuccess" << item.deliverId << item.courseSectionId << item.courseNumber
             << item.courseName << item.courseStatus << item.classPeriod << item.isLecturer;
    // Replaced even while another join is under way. That join is not affected, because
    // setJoinRoom works on its own copy.
    m_currentCourse = item;
    setJoinRoom();
}

// Unlocks joining and hides the indicator, but leaves the timer and the awaited room id alone.
// Callers that stop early delete the timer themselves, and a join result that arrives after the
// interval still acts.
void ZuCourseCalendar::endJoinBusy()
{
    m_joining = false;
    m_loading->stop();
    m_loading->hide();
}

void ZuCourseCalendar::setJoinRoom()
{
    // A copy, because the teacher lookup and the device dialog give other events time to change
    // m_currentCourse.
    const CourseListStruct course = m_currentCourse;
    // The section id becomes the room id, so there is no room to join without it.
    if (course.courseSectionId.isEmpty()) {
        tip(QCoreApplication::translate("ZuCourseCalendarJoin", "抱歉！课程ID不存在，请重试"));
        return;
    }
    // Further requests are dropped, not queued, until the interval ends or the join stops early. A
    // join result does not end this state, so after a successful join it lasts until the timer
    // fires.
    if (m_joining) {
        qDebug() << "///Loading";
        return;
    }
    m_joining = true;
    m_loading->start();
    m_loading->raise();
    m_loading->show();

    // Each join owns its busy interval: an earlier join's timer must not end a later one.
    delete m_joinTimer;
    m_joinTimer = new QTimer(this);
    m_joinTimer->setSingleShot(true);
    // The raw pointer identifies this join: later steps compare it with m_joinTimer to see whether
    // the join is still the current one.
    QTimer *timer = m_joinTimer;
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (m_joinTimer == timer)
            endJoinBusy();
        // deleteLater is used because the timer is still emitting its own signal here.
        timer->deleteLater();
    });
    // Started before the lookup, so the time spent finding the teacher counts towards the
    // interval.
    timer->start(joinBusyInterval());

    // The room's teacher comes from the platform before anything of the room is written.
    const QString known = ZuCourseTeacher::known(course, qApp->property(ZuAppProperty::kUuid).toString());
    // When the teacher is already known the join goes on at once, without a request.
    if (!known.isEmpty()) {
        enterRoom(course, known, timer);
        return;
    }
    auto *lookup = new ZuCourseTeacher(this);
    connect(lookup, &ZuCourseTeacher::finished, this, [this, lookup, course, timer](const QString &teacherId) {
        lookup->deleteLater();
        // After a timeout m_joining is false; after a newer join m_joinTimer is a different timer.
        // In both cases this late answer must not open a room.
        if (!m_joining || m_joinTimer != timer)
            return; // the busy interval ended or another join began meanwhile
        if (teacherId.isEmpty()) {
            qWarning() << "///setJoinRoom no teacher for section" << course.courseSectionId << "; not joining";
            tip(QCoreApplication::translate("ZuCourseCalendarJoin", "抱歉！未能获取本课的主讲人，请重试"));
            // The timer goes first, so it cannot fire after this join has been given up.
            delete m_joinTimer;
            endJoinBusy();
            return;
        }
        enterRoom(course, teacherId, timer);
    });
    lookup->lookUp(course.courseSectionId);
}

// Prepares the shared course data, settings and user for one room and then joins it. The device
// check sits before initRoom, so a failed check leaves no room window to close.
void ZuCourseCalendar::enterRoom(const CourseListStruct &course, const QString &teacherId, QTimer *timer)
{
    ZuMainController *controller = ZuMainController::getInstance();
    // Starts from the existing map, so entries that are not written below keep their values.
    QMap<QString, QVariant> info = controller->getCourseInfo();
    info.insert(QStringLiteral("CourseType"), course.classPeriod);
    info.insert(QStringLiteral("DeliverId"), course.deliverId);
    info.insert(QStringLiteral("CourseID"), course.courseSectionId);
    info.insert(QStringLiteral("CourseNumber"), course.courseNumber);
    info.insert(QStringLiteral("CourseName"), course.courseName);
    info.insert(QStringLiteral("CourseOpenTime"), course.teachStartTime);
    info.insert(QStringLiteral("CourseDuration"), course.courseLength);
    info.insert(QStringLiteral("PasswordFlag"), course.passwordFlag);
    info.insert(QStringLiteral("CoursePasswd"), course.coursePassword);
    info.insert(QStringLiteral("IsPresenter"), course.isLecturer);
    info.insert(QStringLiteral("PresenterName"), course.lecturerName);
    info.insert(QStringLiteral("autoOnstageFlag"), course.autoOnstageFlag);
    info.insert(QStringLiteral("autoSilentFlag"), course.autoSilentFlag);
    info.insert(QStringLiteral("courseModeType"), course.courseModeType);
    info.insert(QStringLiteral("isCreator"), course.isCreator);
    controller->setCourseInfo(info);

    // The lecturer gets role 1 and everyone else 2, which the log below prints as master and
    // student.
    const int role = course.isLecturer ? 1 : 2;
    const QString roomId = course.courseSectionId;
    // Just the value 1 selects mode 1; a courseModeType of 0 or 2 gives mode 0.
    const int mode = course.courseModeType == 1 ? 1 : 0;

    COption option(getSettingFile());
    // The microphone starts open for the lecturer in both modes and for everyone in mode 1. A
    // student in a course with courseModeType 2 gets mode 0 and so a closed microphone.
    const bool microphone = course.isLecturer || mode == 1;
    option.setOption(kDevice, QStringLiteral("MicrophoneOpen"), microphone);
    qDebug() << "///MicrophoneOpen" << microphone;

    qApp->setProperty(ZuAppProperty::kCourseId, roomId);
    qApp->setProperty(ZuAppProperty::kCourseRole, role);

    qDebug() << "///setJoinRoom" << course.deliverId << course.courseSectionId << course.courseName
             << course.courseNumber << course.isLecturer << course.autoOnstageFlag << course.autoSilentFlag
             << course.courseStatus << course.classPeriod << roomId
             << (mode == 1 ? "RoomCourse" : "RoomMeeting") << (course.isLecturer ? "master" : "student")
             << course.courseLength << course.teachStartTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    // The device check is optional: without a plug-in context, a service or a matching interface
    // the join goes on.
    if (ctkPluginContext *context = ctkPluginFrameworkLauncher::getPluginContext()) {
        const ctkServiceReference reference = context->getServiceReference(QStringLiteral(ZuRoomSettingService_iid));
        QObject *object = reference ? context->getService(reference) : nullptr;
        // qobject_cast accepts null and returns null for an object without this interface, so one
        // test covers both cases; the branches below tell them apart for the log.
        auto *check = qobject_cast<ZuRoomSettingService *>(object);
        if (check) {
            // The page can be destroyed during the dialog's event loop. In that case the method
            // must return before it touches a member.
            QPointer<ZuCourseCalendar> self(this);
            check->setRoomInfo(QJsonObject { { QStringLiteral("courseID"), roomId } });
            check->showRoomSetting(); // a nested event loop while the device dialog runs
            const bool passed = check->isCheckSuccess();
            if (!self)
                return;
            if (!passed) {
                // The dialog can stay open longer than the busy interval. By then the timer may be
                // gone and m_joinTimer empty or owned by a later join, whose timer must stay.
                if (m_joinTimer == timer)
                    delete m_joinTimer;
                endJoinBusy();
                return;
            }
        } else if (reference) {
            qWarning() << "///setJoinRoom the room-setting service is no" << ZuRoomSettingService_iid
                       << "object; joining without the device check";
        } else {
            qDebug() << "///setJoinRoom no room-setting service; joining without the device check";
        }
    }

    // Read after the device dialog has closed; a missing entry counts as false.
    const bool deviceRoom = option.getOption(kDevice, QStringLiteral("OpenDeviceRoom"), false).toBool();
    SdkSession::openDeviceRoom = deviceRoom;
    // Set before the join call, so that even a result delivered at once is matched in
    // joinRoomResult.
    m_joinRoomId = roomId;
    controller->initRoom(role, mode, roomId, deviceRoom);

    const QString uuid = qApp->property(ZuAppProperty::kUuid).toString();
    const QString name = qApp->property(ZuAppProperty::kUserName).toString();
    const QString headImage = qApp->property(ZuAppProperty::kViaUrl).toString();
    bool video = option.getOption(kDevice, QStringLiteral("CameraOpen")).toBool();
    bool audio = microphone;
    const bool autoStage = course.autoOnstageFlag == 1;
    const bool autoMute = course.autoSilentFlag == 1;
    option.setOption(QStringLiteral("room"), QStringLiteral("autoStage"), autoStage);
    ZuSettingsControl::getInstance()->setAutoMute(autoMute);
    ZuSettingsControl::getInstance()->setAutoStage(autoStage);
    // The lecturer is exempt from automatic muting: with autoSilentFlag 1 a student starts muted
    // and the lecturer does not.
    const bool muteAudio = course.isLecturer ? false : autoMute;
    // Just the lecturer starts on stage. The course's autoStage setting is stored separately and
    // does not change this value.
    const bool stage = course.isLecturer;
    qDebug() << QStringLiteral("///setJoinRoom1 user uuid=%1 role=%2 name=%3 video=%4 audio=%5 muteVideo=%6 "
                               "muteAudio=%7 stage=%8")
                    .arg(uuid)
                    .arg(role)
                    .arg(name)
                    .arg(video)
                    .arg(audio)
                    .arg(false)
                    .arg(muteAudio)
                    .arg(stage);

    // The flags after the name are all bool, so the compiler would not notice a swap: video,
    // audio, muted video, muted audio, two set to false, then stage.
    Sdk::User user(uuid, role, name, video, audio, false, muteAudio, false, false, stage);
    user.setHeadImg(headImage);
    if (deviceRoom) {
        // The classroom device brings the camera and the microphone; "CameraOpen" does not apply.
        user.videoOn = true;
        user.audioOn = audio;
    }
    qDebug() << QStringLiteral("///setJoinRoom2 joinMqttRoom userArm=%1 roomId=%2 courseId=%3 courseName=%4 "
                               "teacherName=%5 mode=%6 autoStage=%7 muteAudio=%8 user=%9")
                    .arg(deviceRoom)
                    .arg(roomId, course.courseNumber, course.courseName, course.lecturerName)
                    .arg(mode)
                    .arg(stage)
                    .arg(muteAudio)
                    .arg(user.toJson());

    // The platform names the teacher; a role a member claims in the room counts for nothing.
    UserSession::getInstance()->setRoomMaster(teacherId);

    LoginSession *login = LoginSession::getInstance();
    if (deviceRoom) {
        // The device join also hands over the course data. It gets autoMute, the rule for the
        // whole room, not muteAudio, which is already adjusted for this user. The start time goes
        // as 64-bit milliseconds.
        const QVariantMap map { { QStringLiteral("courseid"), course.courseNumber },
            { QStringLiteral("roomname"), course.courseName }, { QStringLiteral("teachername"), course.lecturerName },
            { QStringLiteral("mode"), mode }, { QStringLiteral("autostage"), autoStage },
            { QStringLiteral("muteaudio"), autoMute },
            { QStringLiteral("begintime"), qint64(course.teachStartTime.toMSecsSinceEpoch()) },
            { QStringLiteral("duration"), course.courseLength } };
        login->joinMqttRoom(roomId, user.toJson(), map);
    } else {
        qDebug() << "beginjoin" << roomId;
        login->joinRoom(roomId, user.toJson(), course.courseName);
    }
    // Stores the same user that was sent with the join, including the camera change for a device
    // room.
    UserSession::getInstance()->setUser(user);
}

void ZuCourseCalendar::joinRoomResult(const QString &roomId, bool ok, const QString &msg)
{
    qDebug() << "endjoin" << roomId << ok << msg;
    // Only the first result for the room this page joined acts: the room manager's rejoins and other
    // rooms' results must not close the room just entered.
    if (m_joinRoomId.isEmpty() || roomId != m_joinRoomId)
        return;
    // Cleared before the room is shown or closed, so a second result for the same room, even one
    // arriving during those calls, fails the check above.
    m_joinRoomId.clear();
    if (ok)
        ZuMainController::getInstance()->showRoom();
    else
        ZuMainController::getInstance()->quitRoom();
}
