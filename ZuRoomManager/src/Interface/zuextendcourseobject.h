#pragma once
// The teacher's course time keeper: at the course's scheduled end it asks, in the course end dialog,
// whether to go on; going on asks again after the chosen minutes, ending makes the room session leave.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

class ZuExtendCourseObject : public QObject
{
    Q_OBJECT
public:
    explicit ZuExtendCourseObject(QObject *parent = nullptr);

    // Watches the end of courseId: the scheduled end from the course information, or the end of an
    // extension already granted for it in this process, whichever is later.
    void joinRoom(const QString &courseId);
    void stopTimers();
    void extendCourse(int minutes);

    QDateTime endTime() const { return m_endTime; }
    bool isWatching() const { return m_checkTimer.isActive(); }
    bool isExtended() const { return m_extendTimer.isActive(); }

signals:
    void sigQuitRoom();
    void sigShowDialog();

private:
    void initConnect();
    void checkEnd();
    void extensionEnded();
    void askCourseOver();

    QString m_courseId;
    QDateTime m_endTime;
    QTimer m_checkTimer;
    QTimer m_extendTimer;
    QHash<QString, QDateTime> m_extendedEnd; // course id -> end of its last extension
};
