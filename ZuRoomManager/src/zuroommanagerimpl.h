#pragma once
// The room manager's service object: the controller drives it through ZuCoreInterface. It makes the room
// session at the first room entry and keeps it for the process.
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>

class ctkPluginContext;
class RoomSession;

class ZuRoomManagerImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    explicit ZuRoomManagerImpl(ctkPluginContext *context);
    ~ZuRoomManagerImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    RoomSession *roomSession() const { return m_roomSession; }

private:
    void noticeCourseEndDialog();

    ctkPluginContext *m_context = nullptr;
    RoomSession *m_roomSession = nullptr; // never deleted: it outlives every room
};
