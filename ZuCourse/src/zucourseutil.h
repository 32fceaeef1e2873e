#pragma once
// Texts the course pages share: a section's duration. One instance per process. GUI thread.
#include <QObject>
#include <QString>

class ZuCourseUtil : public QObject
{
    Q_OBJECT
public:
    static ZuCourseUtil *getInstance();

    // Up to 60 minutes "<m><Minute>", from 61 on "<h><Hour><m><Minute>", plain decimals.
    QString formatDuration(const int &minutes) const;

private:
    ZuCourseUtil() = default;
};
