/*
 * Lets the user change an existing course. getCourseDetail remembers the course's id and fetches
 * its values, showCourse puts them in the shared form, and the Edit button has the form checked
 * and gathered into m_body, which send posts. The body is kept as a member so that it can go out
 * again, with one value added, once the user accepts a time conflict. The result is reported
 * through signalSubmitStatus.
 */
#include "zucourseedit.h"

#include "courseliststruct.h"
#include "zucourseform.h"
#include "zucoursehttpsession.h"
#include "zucourselecombobox.h"
#include "zucourselineedit.h"
#include "zucourserequest.h"
#include "zucourseswitch.h"
#include "zuhallmaincontrol.h"
#include "zulogredact.h"
#include "zumessagedialog.h"
#include "zuretranslate.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The reply code for a time conflict with which send asks the user whether to go on.
constexpr int kCodeOverlap = 2005;

QByteArray compact(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }

} // namespace

ZuCourseEdit::ZuCourseEdit(QWidget *parent)
    : ZuCourseFormDialog(parent, QT_TR_NOOP("ZuCourseEdit"), QSize(540, 560),
        { "ZuCourseEdit", 540, QSize(30, 21), true, -10, QSize(60, 17) })
{
    initUI();
    initConnect();
}

ZuCourseEdit::~ZuCourseEdit() = default;

void ZuCourseEdit::initUI()
{
    m_pbSubmit = ZuRetranslate::text(new QPushButton(m_widgetContainer), "ZuCourseEdit", "Edit");
    m_pbSubmit->setCursor(Qt::PointingHandCursor);
    m_pbSubmit->setStyleSheet(QStringLiteral(
        "QPushButton#pbSubmit{background:#0D1E3B;border-radius:4px;border:1px solid #2C7DFB;color:#2C7DFB;"
        "font-size:14px;font-family:\"Microsoft YaHei\";}"
        "QPushButton#pbSubmit:pressed{background:#2C7DFB;color:#FFFFFF;}"));
    m_form->addSubmit(m_pbSubmit);
}

void ZuCourseEdit::initConnect()
{
    connect(m_pbClose, &QPushButton::clicked, this, [this] {
        close();
        emit signalClose();
    });
    connect(m_pbSubmit, &QPushButton::clicked, this, [this] { getSubmitEdit(m_deliverId); });
}

void ZuCourseEdit::getCourseDetail(const QString &deliverId)
{
    m_deliverId = deliverId;
    // If course A is asked for and then B, A's late reply no longer reaches the form.
    if (m_detail)
        disconnect(m_detail, nullptr, this, nullptr);
    m_detail = ZuCourseHttpSession::getInstance()->getCourseDetailCourseInfo(
        compact({ { QStringLiteral("deliverId"), deliverId } }), ZuCourseHttpSession::tokenHeaders());
    // Only this request's reply fills the form: Save must never write another course's values here.
    connect(m_detail, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            if (outcome == ZuCourseRequest::Outcome::Succeeded)
                showCourse(data.toObject());
            else if (outcome == ZuCourseRequest::Outcome::Failed)
                emit signalSubmitStatus(false, tr("Sorry! Get meeting details failed."));
        });
}

void ZuCourseEdit::showCourse(const QJsonObject &data)
{
    // A missing key or one that is not a number reads as 0, so its switch is set to off.
    auto integer = [&data](const char *key) { return data.value(QLatin1String(key)).toInt(); };
    m_form->setTimes(CourseListStruct::parseTime(data.value(QLatin1String("teachStime")).toString()),
        CourseListStruct::parseTime(data.value(QLatin1String("teachEtime")).toString()));
    m_courseModeType = integer("courseType");
    const QList<QAbstractButton *> modes = m_form->modeGroup.buttons();
    // Type 1 checks the first button, any other type the second. value() gives null past the end,
    // so the group must hold both buttons by now.
    modes.value(m_courseModeType == 1 ? 0 : 1)->setChecked(true);
    m_form->leTitle->setText(data.value(QLatin1String("courseName")).toString());
    m_form->leCoursePasswd->setText(data.value(QLatin1String("coursePassword")).toString());
    m_form->setSwitch(m_form->passwordSwitch, integer("passwordFlag") == 1);
    m_form->setSwitch(m_form->stageSwitch, integer("autoOnstageFlag") == 1);
    m_form->setSwitch(m_form->muteSwitch, integer("autoSilentFlag") == 1);
}

// The argument is not used: the id comes from m_deliverId, so getCourseDetail has to run first. A
// form that fails its check sends nothing.
void ZuCourseEdit::getSubmitEdit(const QString &)
{
    if (!m_form->check())
        return;
    m_body.insert(QStringLiteral("deliverId"), m_deliverId);
    m_form->fillBody(m_body, m_courseModeType);
    send(false);
}

// Posts m_body as it stands. resend tells the reply handler that the user has already confirmed a
// conflict and that the dialog is therefore hidden.
void ZuCourseEdit::send(bool resend)
{
    // Blocks a second press while the request is under way.
    m_pbSubmit->setEnabled(false);
    const QByteArray body = compact(m_body);
    qDebug() << "//////json" << ZuLogRedact::json(body);
    ZuCourseRequest *request
        = ZuCourseHttpSession::getInstance()->courseEdit(body, ZuCourseHttpSession::tokenHeaders());
    connect(request, &ZuCourseRequest::finished, this,
        [this, resend](ZuCourseRequest::Outcome outcome, const QString &msg, const QJsonValue &, int code) {
            // Every outcome, a 403 and a network error included, gives Edit back.
            m_pbSubmit->setEnabled(true);
            if (outcome == ZuCourseRequest::Outcome::Failed && code == kCodeOverlap) {
                hide();
                ZuMessageDialog ask(ZuHallMainControl::getInstance()->hallMainWidget());
                ask.setModal(true);
                ask.showCloseBtn(false);
                ask.setIsCancel(true);
                ask.setMsgText("ZuCourseEdit", QT_TRANSLATE_NOOP("ZuCourseEdit", "Meeting time conflits,continue?"));
                // Only a result of 1 counts as consent; any other way of closing the question
                // brings the form back with its values.
                if (ask.exec() == 1) {
                    m_body.insert(QStringLiteral("violenceType"), 1);
                    // Sends the same body with violenceType added. Should the reply report a
                    // conflict again, the question is asked again.
                    send(true);
                } else {
                    show();
                }
                // A conflict is settled here with the user, so it is not reported through
                // signalSubmitStatus.
                return;
            }
            const bool ok = outcome == ZuCourseRequest::Outcome::Succeeded;
            // After a confirmed overlap the dialog was hidden: bring it back whatever went wrong.
            if (resend && !ok)
                show();
            // Outcomes other than success and failure emit nothing here, though the button and the
            // dialog are already back. After a confirmed conflict, success leaves the dialog
            // hidden.
            if (ok || outcome == ZuCourseRequest::Outcome::Failed)
                emit signalSubmitStatus(ok, msg);
        });
}
