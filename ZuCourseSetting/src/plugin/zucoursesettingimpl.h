#pragma once
// The settings plug-in's service object for the controller: translations and the hall and room
// contexts. GUI thread.
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class QPushButton;
class ZuMenuSetting;
class ctkPluginContext;

class ZuCourseSettingImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    explicit ZuCourseSettingImpl(ctkPluginContext *context);
    ~ZuCourseSettingImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    int role() const { return m_role; }

private:
    void initHall();
    void initRoom();
    void openHallSettings();
    void openRoomSettings();

    ctkPluginContext *m_context = nullptr;
    int m_role = 0;
    // The hall window's settings button once connected; windows are rebuilt, so one connection per
    // button, not per plug-in.
    QPointer<QPushButton> m_hallButton;
    // The room window that has its "Setting" entry, and that room's dialog.
    QPointer<QWidget> m_roomWindow;
    QPointer<ZuMenuSetting> m_menuSetting;
};
