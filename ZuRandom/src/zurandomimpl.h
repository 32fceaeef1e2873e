#pragma once
// The random pick plug-in's service object. For the teacher (role 1) it adds the tool "Random" (103,
// in the tools panel) that opens the pick window wired to the random pick session; for everyone else
// the session's announcements drive a window that shows the teacher's pick and, for the chosen
// student, the award notice. GUI thread.

#include "service/event/ctkEventHandler.h"
#include "ctkServiceRegistration.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class RandomSession;
class ZuRandomWidget;
class ZuToolAction;
class ctkPluginContext;

class ZuRandomImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    static constexpr int kRandomToolId = 103;

    explicit ZuRandomImpl(ctkPluginContext *context);
    ~ZuRandomImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &) override {}

    void showRandomWidget();

private:
    void initSession();
    void createWindow();
    void onRandomStart(const QString &id);
    void onRandomStop(const QString &id);
    static void moveToCenter(QWidget *widget);

    ctkServiceRegistration m_registration;
    int m_role = 0;
    RandomSession *m_session = nullptr;
    QPointer<ZuRandomWidget> m_window; // a child of the room window, which may go first
    QPointer<ZuToolAction> m_button;
};
