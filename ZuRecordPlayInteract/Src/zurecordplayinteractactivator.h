/*
 * Entry point found through Qt's plug-in metadata; it owns the service object between start and
 * stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuRecordPlayInteractImpl;

class ZuRecordPlayInteractActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZURECORDPLAYINTERACT_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuRecordPlayInteractActivator();
    /* Defined in the .cpp, because unique_ptr can delete the forward-declared type only where that
       is complete. */
    ~ZuRecordPlayInteractActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuRecordPlayInteractImpl> m_impl;
};
