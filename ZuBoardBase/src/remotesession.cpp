#include "remotesession.h"

#include "zuremoteadaptor.h"
#include "zuremoteobject.h"

#include <QCoreApplication>

namespace {

// Static objects die at exit while other threads still run: the sender thread must not be inside the
// session library then. The application's post routines run before that.
void stopSender()
{
    RemoteSession::getInstance()->adaptor()->stop();
}

} // namespace

RemoteSession *RemoteSession::getInstance()
{
    static RemoteSession session;
    return &session;
}

RemoteSession::RemoteSession()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
    // Neither is ever deleted: board code may reach them until the process ends.
    m_remote = new ZuRemoteObject;
    m_adaptor = new ZuRemoteAdaptor;
    m_adaptor->setRemoteObject(m_remote);
    connect(m_remote, &ZuRemoteObject::receiveData, this, &RemoteSession::receiveData, Qt::QueuedConnection);
    qAddPostRoutine(stopSender);
}

// Also at exit without a QCoreApplication; a second stop is harmless.
RemoteSession::~RemoteSession() { m_adaptor->stop(); }
