/*
 * Wraps QApplication around a QtLocalPeer: instance check and sending are passed to the peer, and
 * its incoming messages are re-emitted as the application's own signal. Bringing the window
 * forward is left to whoever handles that signal.
 */
#include "qtsingleapplication.h"

#include "qtlocalpeer.h"

#include <QKeyEvent>
#include <QWidget>

QtSingleApplication::QtSingleApplication(int &argc, char **argv, bool gui)
    : QApplication(argc, argv, gui)
    , m_peer(new QtLocalPeer(this))
{
    connect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
}

QtSingleApplication::~QtSingleApplication() = default;

bool QtSingleApplication::otherInstanceRunning() { return m_peer->isClient(); }

bool QtSingleApplication::sendMessage(const QString &message, int timeout)
{
    return m_peer->sendMessage(message, timeout);
}

void QtSingleApplication::activateWindow()
{
    if (!m_activationWindow)
        return;
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}

bool QtSingleApplication::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Runs before the receiver gets the event, so the signal is sent even when a widget consumes
    // the key; the event itself is still delivered.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)
        emit keyPressed(type == QEvent::KeyPress);
    return QApplication::notify(receiver, event);
}
