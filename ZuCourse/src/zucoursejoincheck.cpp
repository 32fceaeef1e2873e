/*
 * Sends a section's validity request, shows refusals as tooltips, waits for a password and drives
 * the detail dialog through these steps. openDetail ties them together: a join or prepare request
 * from the dialog first goes to checkValid, and its reply either shows the refusal or hides the
 * dialog and leads on to joined, on the join path with askPassword in between when a password is
 * needed. askPassword holds its caller in a nested event loop while other events keep running, so
 * code after it must check again that its objects still exist.
 */
#include "zucoursejoincheck.h"

#include "zucoursehttpsession.h"
#include "zucourselistdetail.h"
#include "zucoursepassword.h"
#include "zucoursepasswordmemory.h"
#include "zucourserequest.h"
#include "zuhallmaincontrol.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace ZuCourseJoinCheck {

void checkValid(const CourseListStruct &item, QObject *context,
    std::function<void(bool answered, int code, const QString &msg)> handler)
{
    const QJsonObject body { { QStringLiteral("courseSectionId"), item.courseSectionId } };
    ZuCourseRequest *request = ZuCourseHttpSession::getInstance()->validCourse(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    QObject::connect(request, &ZuCourseRequest::finished, context,
        [handler](ZuCourseRequest::Outcome outcome, const QString &msg, const QJsonValue &, int code) {
            // Failed counts as answered too, because a refusal carries the code and text that the
            // caller shows. After any other outcome the handler still runs, but with answered
            // false, and code and msg should not be used.
            const bool answered
                = outcome == ZuCourseRequest::Outcome::Succeeded || outcome == ZuCourseRequest::Outcome::Failed;
            handler(answered, code, msg);
        });
}

void tipRefusal(int code, const QString &msg, QWidget *over, bool onTop)
{
    ZuHallMainControl::getInstance()->showHallTooltip(
        code == kCodeEnded ? QCoreApplication::translate("ZuCourseJoinCheck", "课程已结束") : msg, over, onTop, 3000);
}

bool askPassword(const CourseListStruct &item, const PasswordAsk &ask)
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    if (ask.shade)
        hall->showHallShade(true, QStringLiteral("#0000000F"));
    QEventLoop loop;
    auto *dialog = new ZuCoursePassword(hall->hallMainWidget());
    dialog->setCourseListStruct(item);
    dialog->clearPassword();
    // The lambda captures loop and ask by reference. That works because askPassword does not
    // return until the loop has ended and the dialog has been deleted.
    QObject::connect(dialog, &ZuCoursePassword::signalMessage, &loop, [&](bool ok, const QString &msg) {
        if (ok) {
            if (ask.remember)
                ZuCoursePasswordMemory::remember(item);
            loop.exit(1);
            return;
        }
        // A rejected password ends the wait as well, so one call allows one attempt and the caller
        // decides whether to ask again.
        if (ask.onRefused)
            ask.onRefused(msg);
        loop.exit(0);
    });
    QObject::connect(dialog, &ZuCoursePassword::signalClose, &loop, [&loop] { loop.exit(0); });
    // Without cancelEnds, signalCancel is not connected here and the loop keeps waiting for
    // signalMessage or signalClose.
    if (ask.cancelEnds)
        QObject::connect(dialog, &ZuCoursePassword::signalCancel, &loop, [&loop] { loop.exit(0); });
    dialog->show();
    const int result = loop.exec();
    if (ask.shade)
        hall->showHallShade(false, QStringLiteral("#B2000000"));
    delete dialog;
    return result == 1;
}

ZuCourseListDetail *openDetail(const CourseListStruct &item, QObject *context, bool rememberPassword,
    std::function<void(const CourseListStruct &)> joined, std::function<void(const QString &)> record)
{
    auto *detail = new ZuCourseListDetail(ZuHallMainControl::getInstance()->hallMainWidget());
    detail->setModal(true);
    detail->getCourseDetail(item);
    detail->show();
    // close() now destroys the dialog while hide() keeps it, which is why the paths below hide it
    // and can show it again.
    detail->setAttribute(Qt::WA_DeleteOnClose);

    QObject::connect(detail, &ZuCourseListDetail::signalClose, detail, &QWidget::close);
    if (record) {
        QObject::connect(detail, &ZuCourseListDetail::signalCourseRecord, context, [detail, record](const QString &id) {
            detail->hide();
            record(id);
        });
    }
    // The dialog can be destroyed while a reply or a password is awaited; the QPointer then turns
    // null instead of dangling.
    QPointer<ZuCourseListDetail> dialog(detail);
    QObject::connect(
        detail, &ZuCourseListDetail::signalPrepareLesson, context, [dialog, joined](const CourseListStruct &section) {
            // The dialog is the context of the request, so closing it before the reply arrives
            // drops the reply and nobody joins.
            checkValid(section, dialog, [dialog, joined, section](bool answered, int code, const QString &msg) {
                if (!answered)
                    return;
                if (code == kCodeOk) {
                    dialog->hide();
                    joined(section);
                    return;
                }
                tipRefusal(code, msg, ZuHallMainControl::getInstance()->hallMainWidget(), true);
            });
        });
    QObject::connect(detail, &ZuCourseListDetail::signalJoinCourse, context,
        [dialog, joined, rememberPassword](const CourseListStruct &section) {
            checkValid(section, dialog, [=](bool answered, int code, const QString &msg) {
                if (!answered)
                    return;
                if (code != kCodeOk) {
                    tipRefusal(code, msg, dialog, false);
                    return;
                }
                dialog->hide();
                // Presenters go straight in; for others needsPassword decides whether the dialog
                // below is shown.
                if (section.isLecturer || !ZuCoursePasswordMemory::needsPassword(section)) {
                    joined(section);
                    return;
                }
                QPointer<ZuCourseListDetail> tipTo(dialog);
                PasswordAsk ask;
                ask.shade = false;
                ask.remember = rememberPassword;
                ask.onRefused = [tipTo](const QString &text) {
                    if (tipTo)
                        ZuHallMainControl::getInstance()->showHallTooltip(text, tipTo, false, 3000);
                };
                const bool passed = askPassword(section, ask);
                // The nested loop may have let the dialog be destroyed. In that case joined does
                // not run, even if the password was accepted.
                if (!dialog)
                    return;
                // After a refused or cancelled password the detail dialog comes back, so the user
                // can try again from there.
                if (passed)
                    joined(section);
                else
                    dialog->show();
            });
        });
    return detail;
}

} // namespace ZuCourseJoinCheck
