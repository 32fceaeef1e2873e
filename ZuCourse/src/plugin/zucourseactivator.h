/*
 * Entry point through which the CTK plug-in framework starts and stops the course plug-in, owning
 * its service object from start to stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

class ZuCourseImpl;

class ZuCourseActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUCOURSE_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuCourseActivator();
    ~ZuCourseActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    ZuCourseImpl *m_impl = nullptr;
};
