#pragma once
// The settings plug-in's service object for the controller: translations and the hall and room
// contexts. GUI thread.
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>

class ctkPluginContext;

class ZuCourseSettingImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    explicit ZuCourseSettingImpl(ctkPluginContext *context);
    ~ZuCourseSettingImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    int role() const { return m_role; }

private:
    ctkPluginContext *m_context = nullptr;
    int m_role = 0;
};
