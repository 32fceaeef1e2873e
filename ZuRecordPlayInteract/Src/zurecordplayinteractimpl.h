#pragma once
// The recording-device plug-in's service object, loaded only into rooms opened with a classroom
// device. Per room it builds the device tool bar in the video area, the command object and the camera
// (202) and microphone (203) buttons, whose pictures follow the own user's state, and answers the
// framework event "org/chengling/ZuRemote/user" ("openVideo", "openAudio") on the GUI thread.
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "ctkServiceRegistration.h"
#include "zucoreinterface.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

class ZuArmControl;
class ZuMainGridLayout;
class ZuToolAction;
class ctkPluginContext;

class ZuRecordPlayInteractImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    static constexpr int kCameraToolId = 202;
    static constexpr int kMicToolId = 203;

    explicit ZuRecordPlayInteractImpl(ctkPluginContext *context);
    ~ZuRecordPlayInteractImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    // The image prefixes of the microphone and camera buttons for a state of UserSession.
    static QString micPrefix(int micState);
    static QString cameraPrefix(int cameraState);

public slots:
    void remoteData(int type, const QString &id, const QJsonObject &data);

private:
    ZuToolAction *makeButton(const QString &text, const QString &prefix, int id);
    void updateButtons();
    void onUserEvent(const QString &title);

    ctkPluginContext *m_context = nullptr;
    QPointer<ZuMainGridLayout> m_toolBar; // the room window owns it
    QPointer<ZuToolAction> m_cameraButton; // children of the room window once placed
    QPointer<ZuToolAction> m_micButton;
    ZuArmControl *m_armControl = nullptr;
    bool m_teacher = true;
    ctkServiceRegistration m_coreRegistration;
    ctkServiceRegistration m_handlerRegistration;
};
