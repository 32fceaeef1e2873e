/*
 * Watches the end of a course and lets the teacher end or extend it. joinRoom works out the end
 * time and starts a periodic check; when the time is reached, a modal dialog asks. Ending emits
 * sigQuitRoom, while continuing starts the extension timer, which leads back to the same question.
 * The check timer and the extension timer take turns, and each is stopped before the dialog opens.
 */
#include "zuextendcourseobject.h"

#include "roomtimings.h"
#include "zuappproperties.h"
#include "zuclassrecordhttpsession.h"
#include "zucourseenddialog.h"
#include "zulogredact.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

ZuExtendCourseObject::ZuExtendCourseObject(QObject *parent)
    : QObject(parent)
{
    qDebug() << "initData";
    m_checkTimer.setInterval(RoomTimings::current().tickMs);
    m_extendTimer.setSingleShot(false);
    initConnect();
}

void ZuExtendCourseObject::initConnect()
{
    connect(&m_checkTimer, &QTimer::timeout, this, &ZuExtendCourseObject::checkEnd);
    connect(&m_extendTimer, &QTimer::timeout, this, &ZuExtendCourseObject::extensionEnded);
}

// A course opening at 10:00 with a duration of 45 gets 45 * 60 = 2700 seconds, so it ends at
// 10:45. If 10 minutes were granted at 10:45, a rejoin at 10:50 uses 10:55 instead. Without a
// valid opening time the end stays invalid and checkEnd never asks.
void ZuExtendCourseObject::joinRoom(const QString &courseId)
{
    m_courseId = courseId;
    const QMap<QString, QVariant> info = ZuMainController::getInstance()->getCourseInfo();
    qDebug().noquote() << "getCourseInfo ++++" << ZuLogRedact::map(info);
    m_endTime = info.value(QStringLiteral("CourseOpenTime")).toDateTime().addSecs(
        qint64(info.value(QStringLiteral("CourseDuration")).toInt()) * 60);
    // The course information knows nothing of extensions: keep the one granted here.
    const QDateTime extended = m_extendedEnd.value(courseId);
    if (m_endTime.isValid() && extended.isValid() && extended > m_endTime)
        m_endTime = extended;
    // A rejoin during an extension: the extension timer asks when it runs out.
    if (m_extendTimer.isActive())
        return;
    m_checkTimer.start(RoomTimings::current().tickMs);
}

// Keeps m_extendedEnd, so a later joinRoom for the same course still finds the extension and
// watches its end with the check timer.
void ZuExtendCourseObject::stopTimers()
{
    m_checkTimer.stop();
    m_extendTimer.stop();
}

void ZuExtendCourseObject::checkEnd()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_endTime.isValid() || now < m_endTime)
        return;
    // Stopped first because the dialog runs a nested event loop, in which further ticks would open
    // a second dialog.
    m_checkTimer.stop();
    qDebug() << "OverCourse" << now;
    askCourseOver();
}

void ZuExtendCourseObject::extensionEnded()
{
    m_extendTimer.stop();
    qDebug() << "ExtendCourse";
    askCourseOver();
}

void ZuExtendCourseObject::askCourseOver()
{
    emit sigShowDialog();
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    room->showRoomShade(true);
    // The dialog may be destroyed, for example with its parent, while exec runs its nested loop.
    // The pointer is then null, no extension is started, and the delete below does nothing.
    QPointer<ZuCourseEndDialog> dialog = new ZuCourseEndDialog(room->roomMainWidget());
    const int result = dialog->exec();
    if (result == QDialog::Accepted) {
        ZuMainController::getInstance()->sendCtkMsg(QStringLiteral("org/chengling/ZuRemote/classOver"),
            { { QStringLiteral("title"), QStringLiteral("remoteClassOver") } });
        emit sigQuitRoom();
    } else if (dialog) {
        const int minutes = dialog->checkedMinutes();
        const int minuteMs = RoomTimings::current().minuteMs;
        // Five minutes at the default minuteMs give 5 * 60000 = 300000 ms. The timer repeats by
        // nature; extensionEnded stops it at its first timeout.
        m_extendTimer.start(minutes * minuteMs);
        m_extendedEnd.insert(m_courseId, QDateTime::currentDateTime().addMSecs(qint64(minutes) * minuteMs));
        extendCourse(minutes);
    }
    room->showRoomShade(false);
    delete dialog.data();
}

// Reports the extension to the platform. The caller has already started the local timer, and the
// reply only leads to a log line on success.
void ZuExtendCourseObject::extendCourse(int minutes)
{
    const QJsonObject body { { QStringLiteral("courseSectionId"), m_courseId },
        { QStringLiteral("courseSourceType"), 2 }, { QStringLiteral("lengthTime"), minutes } };
    ZuClassRecordHttpSession *client = ZuClassRecordHttpSession::getInstance();
    client->setExtendCourse(QJsonDocument(body).toJson(QJsonDocument::Compact),
        { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() } });
    connect(client, &ZuClassRecordHttpSession::signalSetExtendCourse, this,
        [client](bool status, const QString &, const QJsonObject &) {
            if (status)
                qDebug() << "setExtendCourse success";
            disconnect(client, &ZuClassRecordHttpSession::signalSetExtendCourse, nullptr, nullptr);
        });
}
