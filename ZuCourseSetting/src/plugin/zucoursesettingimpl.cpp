#include "zucoursesettingimpl.h"

#include "zumaincontroller.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kCatalogue = QStringLiteral(":/trans/ZuCourseSetting_");
}

ZuCourseSettingImpl::ZuCourseSettingImpl(ctkPluginContext *context)
    : m_context(context)
{
}

ZuCourseSettingImpl::~ZuCourseSettingImpl() = default;

bool ZuCourseSettingImpl::initInterface() { return true; }

void ZuCourseSettingImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(kCatalogue + language);
}

void ZuCourseSettingImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kCatalogue + first, kCatalogue + second);
}

void ZuCourseSettingImpl::clearContext() {}

void ZuCourseSettingImpl::initContext(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toLocal8Bit(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const int role = document.object().value(QStringLiteral("role")).toInt();
    if (role > 0)
        m_role = role;
}

void ZuCourseSettingImpl::handleEvent(const ctkEvent &event)
{
    qDebug() << "ZuCourseSetting event" << event.getTopic() << event.getProperty(QStringLiteral("title"))
             << event.getProperty(QStringLiteral("operate"));
}
