#pragma once
// The member plug-in's service object: the controller drives it through ZuCoreInterface. Per room it
// builds the member window and the tool buttons (6 member; 8 hand, students only), lets a student raise
// a hand for the hand interval, shows the teacher a raised-hand indicator over the member button,
// disables the buttons while the teacher is absent (2003), and keeps the member window on top while
// this client shares its desktop. GUI thread; framework events are queued to it.

#include "service/event/ctkEventHandler.h"
#include "service/event/ctkEventConstants.h"
#include "ctkServiceRegistration.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QTimer;
class ZuMemberWidget;
class ZuToolAction;
class ctkPluginContext;

class ZuMemberImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
    // How long a raised hand stays up after the release; tests shorten it.
    Q_PROPERTY(int handIntervalMs READ handIntervalMs WRITE setHandIntervalMs)
public:
    static constexpr int kMemberToolId = 6;
    static constexpr int kHandToolId = 8;

    explicit ZuMemberImpl(ctkPluginContext *context);
    ~ZuMemberImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    void showMemberWidget();
    int handIntervalMs() const { return m_handIntervalMs; }
    void setHandIntervalMs(int ms);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void handPressed();
    void handRaisedLook();
    void handLowered();
    void setSelfHand(bool raised);
    void showHandIndicator(bool hand);
    void setSharing(bool sharing, const char *title);
    void freeUi();

    ctkServiceRegistration m_coreRegistration;
    ctkServiceRegistration m_handlerRegistration;
    // Children of the room window once placed: the room window may go first.
    QPointer<ZuMemberWidget> m_memberWidget;
    QPointer<ZuToolAction> m_memberButton;
    QPointer<ZuToolAction> m_handButton;
    QPointer<QLabel> m_handIndicator;
    QTimer *m_handTimer = nullptr;
    int m_handIntervalMs = 3000;
    int m_role = 0;
    bool m_sharing = false;
    bool m_handPending = false;
    bool m_indicatorShown = false;
};
