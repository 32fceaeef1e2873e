#pragma once
#include "service/event/ctkEventHandler.h"
#include "zucontrollerservice.h"

#include <QObject>

class ctkPluginContext;

// The controller plug-in's service object: hands its context to the controller singleton.
class ZuControllerImpl : public QObject, public ctkEventHandler, public ZuControllerService
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler ZuControllerService)
public:
    explicit ZuControllerImpl(ctkPluginContext *context, QObject *parent = nullptr);
    ~ZuControllerImpl() override;

    void handleEvent(const ctkEvent &event) override;
};
