#pragma once
// The personal centre's service object: the controller drives it through ZuCoreInterface. In the hall it
// puts the round head button into the hall's head slot (index 14), refreshes its picture once a second
// after, and opens the account page beside the hall's corner on a click. GUI thread.
#include "ctkServiceRegistration.h"
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class ZuPersonalCenter;
class ctkPluginContext;
namespace ZuPersonal {
class CLfHeadButton;
}

class ZuPersonalCenterImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    static constexpr int kHeadSlot = 14;
    static constexpr int kRefreshMs = 1000;

    explicit ZuPersonalCenterImpl(ctkPluginContext *context);
    ~ZuPersonalCenterImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    void updateHeadButton(ZuPersonal::CLfHeadButton *button);

private:
    void refresh();
    void openPage();

    ctkServiceRegistration m_registration;
    // The hall hosts the button and parents the page, and may go first.
    QPointer<ZuPersonal::CLfHeadButton> m_headButton;
    QPointer<ZuPersonalCenter> m_page;
};
