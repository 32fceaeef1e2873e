/*
 * Runs the creation of a course from the prefilled form to the platform's answer. submit checks
 * the form and builds m_body, send posts it, and the reply handler either closes the dialog, asks
 * about an overlap and calls send once more, or reports the failure. m_body is a member so that
 * the second send can repeat the first body with one key added.
 */
#include "zucourseadd.h"

#include "zuappproperties.h"
#include "zucoursebutton.h"
#include "zucourseclock.h"
#include "zucourseform.h"
#include "zucoursehttpsession.h"
#include "zucourserequest.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"
#include "zuretranslate.h"

#include <QCoreApplication>
#include <QPair>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The reply code on which send() asks the user instead of reporting a failure.
constexpr int kCodeOverlap = 2005;
constexpr int kFirstSlotSecs = 40 * 60;

// The first slot of 40 minutes from now (to the minute) that ends on the day it starts: a course cannot pass
// midnight, so late in the evening it is the first slot of tomorrow.
QPair<QDateTime, QDateTime> firstSlot(const QDateTime &now)
{
    // Seconds are dropped: 23:10:45 gives 23:10 to 23:50. At 23:20 the end would be 00:00 of the
    // next day, which already counts as another date, so the slot becomes 00:00 to 00:40 tomorrow.
    QDateTime start(now.date(), QTime(now.time().hour(), now.time().minute()));
    if (start.addSecs(kFirstSlotSecs).date() != start.date())
        start = QDateTime(now.date().addDays(1), QTime(0, 0));
    return { start, start.addSecs(kFirstSlotSecs) };
}

} // namespace

ZuCourseAdd::ZuCourseAdd(QWidget *parent)
    : ZuCourseFormDialog(parent, QT_TR_NOOP("ZuCourseAdd"), QSize(780, 616),
        { "ZuCourseAdd", 780, QSize(30, 24), false, -8, QSize(300, 28) })
{
    initUI();
    initConnect();
}

ZuCourseAdd::~ZuCourseAdd() = default;

void ZuCourseAdd::initUI()
{
    m_pbSubmit = new ZuCourseButton(m_widgetContainer, ZuCourseButton::Outline);
    ZuRetranslate::text(m_pbSubmit, "ZuCourseAdd", "Course Create");
    m_form->addSubmit(m_pbSubmit);
}

void ZuCourseAdd::initConnect()
{
    connect(m_pbClose, &QPushButton::clicked, this, [this] {
        close();
        emit signalClose();
    });
    connect(m_pbSubmit, &ZuCourseButton::signalClicked, this, &ZuCourseAdd::submit);

    const QPair<QDateTime, QDateTime> slot = firstSlot(ZuCourseClock::now());
    m_form->setTimes(slot.first, slot.second);
}

void ZuCourseAdd::submit()
{
    if (!m_form->check())
        return;
    m_form->fillBody(m_body, m_courseModeType);
    // m_body outlives a submit, so both ids are dropped before the role level puts in the one that
    // applies.
    m_body.remove(QStringLiteral("areaId"));
    m_body.remove(QStringLiteral("schoolId"));
    if (qApp->property(ZuAppProperty::kZuRoleLevel).toInt() == 2)
        m_body.insert(QStringLiteral("areaId"), qApp->property(ZuAppProperty::kZuAreaId).toString());
    else
        m_body.insert(QStringLiteral("schoolId"), qApp->property(ZuAppProperty::kZuSchoolId).toString());
    send(false);
}

void ZuCourseAdd::send(bool resend)
{
    m_pending = ZuCourseHttpSession::getInstance()->courseAdd(
        QJsonDocument(m_body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    // Off until the outcome is in, so that a second press cannot send the same course again.
    m_pbSubmit->setEnabled(false);
    connect(m_pending, &ZuCourseRequest::finished, this,
        [this, resend](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data, int code) {
            // Every outcome, a 403 and a network error included, gives Submit back.
            m_pbSubmit->setEnabled(true);
            const QJsonObject envelope = data.toObject();
            if (outcome == ZuCourseRequest::Outcome::Succeeded) {
                // Runs the close handler first: the dialog is closed and signalClose is out before
                // the listeners hear of the new course.
                emit m_pbClose->clicked(false);
                emit signalCourseAddSubmit(true, QCoreApplication::translate("ZuCourseAdd", "创建课程成功"),
                    envelope.value(QLatin1String("data")).toString());
                return;
            }
            // Asked once at most: an overlap reported for the resent body is treated as an
            // ordinary failure.
            if (outcome == ZuCourseRequest::Outcome::Failed && code == kCodeOverlap && !resend) {
                hide();
                // The question belongs to the hall's window because this dialog is hidden by now;
                // exec waits here for the answer.
                ZuMessageDialog ask(ZuHallMainControl::getInstance()->hallMainWidget());
                ask.setModal(true);
                ask.showCloseBtn(true);
                ask.setMsgText("ZuCourseAdd", QT_TRANSLATE_NOOP("ZuCourseAdd", "Meeting time conflits,continue?"));
                ask.setIsCancel(true);
                if (ask.exec() == 1) {
                    // The key that makes the platform accept the overlap; the rest of the body
                    // stays as the user confirmed it.
                    m_body.insert(QStringLiteral("violenceType"), 1);
                    send(true);
                } else {
                    show();
                }
                return;
            }
            // After a confirmed overlap the dialog was hidden: bring it back whatever went wrong.
            if (resend)
                show();
            // A network error or a 403 emits nothing from here, so listeners get no signal for
            // those.
            if (outcome == ZuCourseRequest::Outcome::Failed)
                emit signalCourseAddSubmit(false, envelope.value(QLatin1String("errorMsg")).toString(), QString());
        });
}
