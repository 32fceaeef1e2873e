/*
 * Finds a teacher's id, either straight from the course record or by asking the session for the
 * section detail. After lookUp, the reply and the deadline timer compete; both end in finish,
 * which lets the first through and shuts out the other.
 */
#include "zucourseteacher.h"

#include "zucoursehttpsession.h"
#include "zucourserequest.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

// Returned by reference, so setDeadlineMs writes the same value that lookUp reads.
int &deadlineMs()
{
    static int ms = 10000; // well inside the join's busy interval
    return ms;
}

} // namespace

ZuCourseTeacher::ZuCourseTeacher(QObject *parent)
    : QObject(parent)
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        qWarning() << "ZuCourseTeacher: no section detail within" << m_deadline->interval() << "ms";
        finish(QString());
    });
}

ZuCourseTeacher::~ZuCourseTeacher() = default;

void ZuCourseTeacher::setDeadlineMs(int ms) { deadlineMs() = ms; }

// For the presenter, selfId wins even if the record names a teacher.
QString ZuCourseTeacher::known(const CourseListStruct &course, const QString &selfId)
{
    if (course.isLecturer)
        return selfId;
    return course.teacherId;
}

// One object serves one lookup: m_finished is never reset, so a second would end without a signal.
void ZuCourseTeacher::lookUp(const QString &sectionId)
{
    const QJsonObject body { { QStringLiteral("courseSectionId"), sectionId } };
    m_request = ZuCourseHttpSession::getInstance()->getCourseDetailSectionInfo(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    connect(m_request, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data, int code) {
            if (outcome != ZuCourseRequest::Outcome::Succeeded) {
                qWarning() << "ZuCourseTeacher: the section detail failed" << outcome << code;
                finish(QString());
                return;
            }
            // The member the detail shows with "lecturerName": the section's presenter.
            const QString creator = data.toObject().value(QLatin1String("creator")).toString();
            if (creator.isEmpty())
                qWarning() << "ZuCourseTeacher: the section detail names no creator";
            finish(creator);
        });
    m_deadline->start(deadlineMs());
}

void ZuCourseTeacher::finish(const QString &teacherId)
{
    if (m_finished)
        return;
    m_finished = true;
    m_deadline->stop();
    // Null once the request has been deleted. Naming this as receiver leaves other listeners
    // connected.
    if (m_request)
        disconnect(m_request, nullptr, this, nullptr); // a late answer is not heard
    emit finished(teacherId);
}
