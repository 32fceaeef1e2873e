#pragma once
// The checks every course list runs before it hands a course to the room-join flow: the validity request
// for the section, the password dialog in a local wait, and the section's detail dialog with its join
// and prepare paths. The day list, the series list and the course list page share them. GUI thread.
#include "courseliststruct.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;
class ZuCourseListDetail;

namespace ZuCourseJoinCheck {

constexpr int kCodeOk = 200;
constexpr int kCodeEnded = 8002;

// The validity request for item's section. handler(answered, code, msg) runs once, while context lives;
// answered is false after a network error or a 403 (the session reports those).
void checkValid(const CourseListStruct &item, QObject *context,
    std::function<void(bool answered, int code, const QString &msg)> handler);

// A refused validity check as a hall tooltip: "课程已结束" for 8002, else the server's text.
void tipRefusal(int code, const QString &msg, QWidget *over, bool onTop);

struct PasswordAsk
{
    bool shade = true; // dims the hall while the dialog is up
    bool remember = true; // an accepted password is remembered for the section
    bool cancelEnds = true; // Cancel ends the wait as Close does
    // A rejected password's text; empty: nothing shown.
    std::function<void(const QString &)> onRefused;
};
// Shows the password dialog for item and waits; true when the platform accepted the password.
bool askPassword(const CourseListStruct &item, const PasswordAsk &ask);

// Opens the section's detail dialog (modal, deleted on close) over the hall. Its prepare path needs a
// valid section; its join path also a password where needsPassword says so, remembered when
// rememberPassword. joined gets the record that may enter the room; record a course-record request.
ZuCourseListDetail *openDetail(const CourseListStruct &item, QObject *context, bool rememberPassword,
    std::function<void(const CourseListStruct &)> joined, std::function<void(const QString &)> record = nullptr);

} // namespace ZuCourseJoinCheck
