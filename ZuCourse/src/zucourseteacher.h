#pragma once
// Who teaches the room that a course record leads into, as the platform says: the signed-in presenter is
// its own teacher; a record filled from a reply that names the teacher (the join search's and the
// temporary course's "teacherId", the section detail's "creator") carries it; for any other record the
// section detail is asked for its "creator". A member's own claim never counts. GUI thread.
#include "courseliststruct.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class ZuCourseRequest;

class ZuCourseTeacher : public QObject
{
    Q_OBJECT
public:
    explicit ZuCourseTeacher(QObject *parent = nullptr);
    ~ZuCourseTeacher() override;

    // The teacher that course names by itself (selfId for the presenter); empty when it must be asked.
    static QString known(const CourseListStruct &course, const QString &selfId);

    // Asks the section detail of sectionId for its "creator" through the course HTTP session. finished
    // comes once, never from within this call: the teacher's id, or an empty one when the request failed,
    // the reply named nobody or no answer came within the deadline.
    void lookUp(const QString &sectionId);

    // The longest wait for the section detail (10000 ms unless a test sets another); read at each lookUp.
    static void setDeadlineMs(int ms);

signals:
    void finished(const QString &teacherId);

private:
    void finish(const QString &teacherId);

    QPointer<ZuCourseRequest> m_request;
    QTimer *m_deadline;
    bool m_finished = false;
};
