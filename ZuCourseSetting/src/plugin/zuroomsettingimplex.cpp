/*
 * Runs the settings dialogs modally, each inside a local event loop that holds the caller until
 * the dialog is done. Before a room join, setRoomInfo must come first, because submit sends the
 * stored courseID to the server. An accepted answer emits sigCheckSuccess, which hides the dialog
 * and ends the loop; a refusal shows a tooltip and leaves the dialog open for another try.
 */
#include "zuroomsettingimplex.h"

#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumenusetting.h"
#include "zuroomsetting.h"
#include "zusettinghttpsession.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>

namespace {
constexpr int kTooltipMs = 3000;
constexpr int kCourseEnded = 8002;
constexpr int kAccepted = 200;
} // namespace

ZuRoomSettingImplEx::ZuRoomSettingImplEx(ctkPluginContext *context)
    : m_context(context)
{
}

ZuRoomSettingImplEx::~ZuRoomSettingImplEx() { dropCourseCheck(); }

void ZuRoomSettingImplEx::setRoomInfo(const QJsonObject &info)
{
    qDebug() << "ZuRoomSettingImplEx::setRoomInfo" << info;
    m_roomInfo = info;
}

bool ZuRoomSettingImplEx::isCheckSuccess() { return m_checkSuccess; }

bool ZuRoomSettingImplEx::showRoomSetting()
{
    QEventLoop loop;
    ZuRoomSetting dialog;
    dialog.setModal(true);
    // Reset for each dialog, so isCheckSuccess afterwards speaks of this run and not of an earlier
    // join.
    m_checkSuccess = false;
    // Both receivers are locals, so these connections end with them and repeated calls leave none
    // behind on this long-lived object.
    connect(this, &ZuRoomSettingImplEx::sigCheckSuccess, &dialog, &QWidget::hide);
    connect(this, &ZuRoomSettingImplEx::sigCheckSuccess, &loop, &QEventLoop::quit);
    // The cancel button, Escape and a window close all end here (the dialog's reject).
    connect(&dialog, &ZuRoomSetting::signalCancel, &loop, [&dialog, &loop] {
        dialog.hide();
        loop.exit(0);
    });
    connect(&dialog, &ZuRoomSetting::signalSubmit, this, &ZuRoomSettingImplEx::sendCourseCheck);
    dialog.init();
    const int code = loop.exec();
    // A check still on its way belongs to this dialog only.
    dropCourseCheck();
    return code != 0;
}

void ZuRoomSettingImplEx::sendCourseCheck()
{
    const QJsonObject body { { QStringLiteral("courseSectionId"),
        m_roomInfo.value(QStringLiteral("courseID")).toString() } };
    const QMap<QString, QString> headers { { QStringLiteral("access_token"),
        qApp->property(ZuAppProperty::kToken).toString() } };
    ZuSettingHttpSession *http = ZuSettingHttpSession::getInstance();
    // After repeated submits one connection remains, so a single answer is not handled twice.
    dropCourseCheck();
    http->validCourse(QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    m_checkAnswer = connect(http, &ZuSettingHttpSession::signalValidCourse, this, &ZuRoomSettingImplEx::onCourseCheck);
}

void ZuRoomSettingImplEx::dropCourseCheck()
{
    if (m_checkAnswer)
        disconnect(m_checkAnswer);
    m_checkAnswer = {};
}

void ZuRoomSettingImplEx::onCourseCheck(bool, const QString &msg, int code)
{
    dropCourseCheck();
    qDebug() << "ZuRoomSettingImplEx: course check code" << code;
    // Only the code decides; the status flag is not consulted.
    if (code == kAccepted) {
        m_checkSuccess = true;
        emit sigCheckSuccess();
        return;
    }
    // Code 8002 gets the fixed course-ended text; any other refusal shows the message that came
    // with the answer.
    const QString text = code == kCourseEnded ? QCoreApplication::translate("ZuCourseJoinCheck", "课程已结束") : msg;
    ZuHallMainControl::getInstance()->showHallTooltip(text, nullptr, true, kTooltipMs);
}

ZuMenuSettingImplEx::ZuMenuSettingImplEx(ctkPluginContext *context)
    : m_context(context)
{
}

ZuMenuSettingImplEx::~ZuMenuSettingImplEx() = default;

bool ZuMenuSettingImplEx::showMenuSetting()
{
    QEventLoop loop;
    ZuMenuSetting dialog;
    dialog.setModal(true);
    // exit(status) turns true into 1 and false into 0, and the comparison after exec turns that
    // back into the result.
    connect(&dialog, &ZuMenuSetting::signalWindowStat, &loop, [&dialog, &loop](bool status) {
        dialog.hide();
        loop.exit(status);
    });
    dialog.show();
    return loop.exec() != 0;
}
