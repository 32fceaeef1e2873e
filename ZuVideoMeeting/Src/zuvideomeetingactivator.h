/*
 * Declares the plug-in's entry object, which Qt's plug-in loader creates and the ctk framework
 * drives through start and stop; it owns the service object.
 */
#pragma once

#include "ctkPluginActivator.h"

#include <QObject>

class ZuVideoMeetingImpl;

class ZuVideoMeetingActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUVIDEOMEETING_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuVideoMeetingActivator();
    ~ZuVideoMeetingActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    ZuVideoMeetingImpl *m_impl = nullptr;
};
