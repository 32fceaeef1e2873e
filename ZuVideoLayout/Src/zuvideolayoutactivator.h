#pragma once

#include "ctkPluginActivator.h"

#include <QObject>

class ZuVideoLayoutImpl;
class ZuVideoLayoutServiceImpl;

class ZuVideoLayoutActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUVIDEOLAYOUT_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuVideoLayoutActivator();
    ~ZuVideoLayoutActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    ZuVideoLayoutImpl *m_impl = nullptr;
    // Made at the first start and kept, registered, until the process ends.
    ZuVideoLayoutServiceImpl *m_service = nullptr;
};
