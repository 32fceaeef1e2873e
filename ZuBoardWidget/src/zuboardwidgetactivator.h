/*
 * Declares the plug-in's entry class, which Qt's plug-in system instantiates and the CTK framework
 * starts and stops.
 */
#pragma once
#include "ctkPluginActivator.h"
#include "ctkServiceRegistration.h"

#include <QObject>

#include <memory>

class ZuBoardWidgetImpl;

class ZuBoardWidgetActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUBOARDWIDGET_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuBoardWidgetActivator();
    ~ZuBoardWidgetActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    /* Owned here; the registrations below refer to it by plain pointer and must be withdrawn
       first. */
    std::unique_ptr<ZuBoardWidgetImpl> m_impl;
    ctkServiceRegistration m_coreRegistration;
    ctkServiceRegistration m_receiveRegistration;
};
