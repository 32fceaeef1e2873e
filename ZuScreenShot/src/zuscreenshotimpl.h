#pragma once
// The screenshot plug-in's service objects: room tool 101 with its start window, the picture upload and
// its class record (ZuScreenShotImpl), and the capture service (ZuScreenShotImplEx). GUI thread.
#include "ctkServiceRegistration.h"
#include "zucoreinterface.h"
#include "zuscreenshotservice.h"

#include <QObject>
#include <QPointer>

class ZuScreenShotSelect;
class ZuToolAction;
class ctkPluginContext;

class ZuScreenShotImpl : public QObject, public ZuCoreInterface
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface)
public:
    static constexpr int kToolId = 101;

    explicit ZuScreenShotImpl(ctkPluginContext *context);
    ~ZuScreenShotImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;

    void addCourseRecord(const QString &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onBack();
    void onClose();
    void onSuccess(const QString &path);
    QString backText() const;
    void bringSelectWindowForward();

    ctkServiceRegistration m_registration;
    QPointer<ZuToolAction> m_toolButton;
    QPointer<ZuScreenShotSelect> m_selectWindow;
    bool m_desktopMode = false;
    Qt::WindowStates m_savedWindowState = Qt::WindowNoState;
    bool m_forwardOnRoomActivation = false; // the room came back from the desktop under the start window
};

class ZuScreenShotImplEx : public QObject, public ZuScreenShotService
{
    Q_OBJECT
    Q_INTERFACES(ZuScreenShotService)
public:
    explicit ZuScreenShotImplEx(ctkPluginContext *context);
    ~ZuScreenShotImplEx() override;
    QString capture() override;

private:
    ctkServiceRegistration m_registration;
};
