// Stand-in login plug-in: signs in at once, so the client reaches the hall until the real login exists.
// It registers its service without properties, as the login plug-in does.
#include "ctkPluginActivator.h"
#include "ctkPluginContext.h"
#include "zucoreinterface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QObject>
#include <memory>

namespace {

class StubLoginService : public QObject, public ZuCoreInterface
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface)
public:
    bool initInterface() override
    {
        qInfo() << "stand-in login: signed in without asking";
        return true;
    }
};

} // namespace

class StubLoginActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZULOGIN_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    void start(ctkPluginContext *context) override
    {
        if (m_service)
            return;
        m_service = std::make_unique<StubLoginService>();
        context->registerService(ZuCoreInterface_iid, m_service.get());
    }
    void stop(ctkPluginContext *) override { m_service.reset(); }

private:
    std::unique_ptr<StubLoginService> m_service;
};

#include "stublogin.moc"
