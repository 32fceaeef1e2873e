/*
 * Declares the plugin's entry point, found through Qt's plugin metadata; it alone owns the
 * implementation object and keeps the registration handle that stop needs.
 */
#pragma once
#include "ctkPluginActivator.h"
#include "ctkServiceRegistration.h"

#include <QObject>

#include <memory>

class ZuDocumentImpl;

class ZuDocumentActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUDOCUMENTATIONWIDGET_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuDocumentActivator();
    ~ZuDocumentActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuDocumentImpl> m_impl;
    ctkServiceRegistration m_receiveRegistration;
};
