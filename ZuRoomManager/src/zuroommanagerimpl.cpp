/*
 * Registers itself with the plug-in framework and then serves the calls made through
 * ZuCoreInterface. The translator calls pass resource paths on to the main controller. initContext
 * makes the room session on first use, and that session's course-end signal is turned into a
 * message sent through the controller.
 */
#include "zuroommanagerimpl.h"

#include "ctkPluginContext.h"
#include "roomsession.h"
#include "zumaincontroller.h"

#include <QDebug>

ZuRoomManagerImpl::ZuRoomManagerImpl(ctkPluginContext *context)
    : m_context(context)
{
    context->registerService(ZuCoreInterface_iid, this,
        { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuRoomManager") } });
}

ZuRoomManagerImpl::~ZuRoomManagerImpl() = default;

bool ZuRoomManagerImpl::initInterface()
{
    qDebug() << "load ZuRoomManager plugin";
    return true;
}

void ZuRoomManagerImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(QStringLiteral(":/trans/roomManager_") + language);
}

void ZuRoomManagerImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(
        QStringLiteral(":/trans/roomManager_") + first, QStringLiteral(":/trans/roomManager_") + second);
}

void ZuRoomManagerImpl::clearContext()
{
    // Null until the first initContext, so clearing before any room was entered does nothing.
    if (m_roomSession)
        m_roomSession->stopSessionTimers();
}

void ZuRoomManagerImpl::initContext(const QString &)
{
    // Connecting only at creation keeps one notice per signal, however many rooms follow.
    if (!m_roomSession) {
        m_roomSession = new RoomSession;
        connect(m_roomSession, &RoomSession::sigNoticeCourseEndDialogShow, this,
            &ZuRoomManagerImpl::noticeCourseEndDialog);
    }
    // Reached for a new and a reused session alike.
    m_roomSession->resetReconnecting();
}

void ZuRoomManagerImpl::handleEvent(const ctkEvent &) { }

void ZuRoomManagerImpl::noticeCourseEndDialog()
{
    ZuMainController::getInstance()->sendCtkMsg(QStringLiteral("org/chengling/ZuRemote/CourseDialogShow"),
        { { QStringLiteral("title"), QStringLiteral("CourseEndDialogShow") },
            { QStringLiteral("author"), QStringLiteral("Mardeth") } });
}
