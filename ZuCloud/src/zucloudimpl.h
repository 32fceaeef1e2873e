#pragma once
// The cloud plug-in's service object: the cloud disk as a hall page (opened files go to the desktop) and
// as the room's modal window behind tool 7 (opened files go to the class as "addResource"), and the
// hall's close request, which pauses running transfers, logs out and ends the program. GUI thread.
#include "ctkServiceRegistration.h"
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>

class CCloudControl;
class ctkPluginContext;

class ZuCloudImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    static constexpr int kToolId = 7;

    explicit ZuCloudImpl(ctkPluginContext *context);
    ~ZuCloudImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &) override {}

    void sendAddResource(const QString &url, const QString &path, const QString &md5);

private:
    void openRoomCloud();
    void openHallCloud();
    void showHallMessage(const QString &text);
    // Hides the hall page and takes it out of the hall's page stack; the cloud disk stays.
    void releaseHallPage();
    void onCloseHall();

    ctkServiceRegistration m_registration;
    ctkPluginContext *m_context = nullptr;
    CCloudControl *m_hallCloud = nullptr;
    CCloudControl *m_roomCloud = nullptr;
    int m_role = 0;
};
