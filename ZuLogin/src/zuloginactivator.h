#pragma once
// Entry of the login plug-in: start creates the core service (ZuLoginImpl) and the login service
// (ZuLoginImplEx), stop deletes both, ending their registrations.
#include "ctkPluginActivator.h"

#include <QObject>
#include <memory>

class ZuLoginImpl;
class ZuLoginImplEx;

class ZuLoginActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZULOGIN_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuLoginActivator();
    ~ZuLoginActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuLoginImpl> m_impl;
    std::unique_ptr<ZuLoginImplEx> m_implEx;
};
