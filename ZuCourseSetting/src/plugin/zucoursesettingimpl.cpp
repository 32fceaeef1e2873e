/*
 * Links the settings dialogs to the hall and room windows. initContext reads a role from JSON: a
 * positive one adds a menu entry to the room window, anything else connects the hall's settings
 * button. The hall dialog lives on the stack and blocks until it closes, while the room dialog is
 * built on first use, kept in m_menuSetting and shown without blocking until clearContext drops
 * it.
 */
#include "zucoursesettingimpl.h"

#include "zuappproperties.h"
#include "zucoursesetting.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zumenusetting.h"
#include "zuretranslate.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"
#include "zujson.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QPushButton>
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

void ZuCourseSettingImpl::clearContext()
{
    // After a room the button is kept, so a return to the same hall button does not connect it a
    // second time.
    if (m_role == 0)
        m_hallButton.clear();
    m_role = 0;
    // deleteLater lets a dialog that is still handling an event finish first; clearing the pointer
    // at once makes the next openRoomSettings build a new one.
    if (m_menuSetting)
        m_menuSetting->deleteLater();
    m_menuSetting.clear();
}

void ZuCourseSettingImpl::initContext(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(json.toLocal8Bit(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // toInt gives 0 for a missing or non-numeric role, which selects the hall. Unparsable text or
    // a non-object has already returned and left the context as it was.
    const int role = document.object().value(QStringLiteral("role")).toInt();
    if (role > 0) {
        m_role = role;
        initRoom();
    } else {
        initHall();
    }
}

void ZuCourseSettingImpl::initHall()
{
    PluginInfo info;
    info.index = 13; // the hall's own settings button
    QPushButton *button = ZuHallMainControl::getInstance()->creatPluginBtn(info);
    if (!button || button == m_hallButton)
        return;
    m_hallButton = button;
    connect(button, &QPushButton::clicked, this, &ZuCourseSettingImpl::openHallSettings);
}

void ZuCourseSettingImpl::openHallSettings()
{
    ZuCourseSetting window(ZuHallMainControl::getInstance()->hallMainWidget());
    if (qApp->property(ZuAppProperty::kZuRole).toInt() == 2)
        window.showVideoFirst();
    window.checkUpdate();
    window.exec();
}

void ZuCourseSettingImpl::initRoom()
{
    QWidget *window = ZuRoomMainControl::getInstance()->roomMainWidget();
    if (!window || window == m_roomWindow)
        return;
    m_roomWindow = window;
    // The entry goes with its room window.
    auto *action = new QAction(window);
    ZuRetranslate::bind(window, [action] { action->setText(tr("Setting")); }); // the action goes with the window
    ZuRoomMainControl::getInstance()->addMenuAction(0, action);
    connect(action, &QAction::triggered, this, &ZuCourseSettingImpl::openRoomSettings);
}

void ZuCourseSettingImpl::openRoomSettings()
{
    // Null on first use, after clearContext, or once the dialog has been destroyed, since a
    // QPointer resets itself; otherwise the same dialog is shown again.
    if (!m_menuSetting)
        m_menuSetting = new ZuMenuSetting(ZuRoomMainControl::getInstance()->roomMainWidget());
    m_menuSetting->setModal(false);
    if (qApp->property(ZuAppProperty::kCourseRole).toInt() == 2)
        m_menuSetting->showVideoFirst();
    m_menuSetting->show();
    ZuUIHelper::centreOn(m_menuSetting, m_menuSetting->parentWidget()); // a child panel of the room window
}

void ZuCourseSettingImpl::handleEvent(const ctkEvent &event)
{
    qDebug() << "ZuCourseSetting event" << event.getTopic() << event.getProperty(QStringLiteral("title"))
             << event.getProperty(QStringLiteral("operate"));
}
