#pragma once
// SIGTERM and SIGINT (a session log-out, kill, Ctrl-C, a system shutdown) take the same way out as
// closing the window: the room is left, the session logs out when the loop ends, and the log is flushed
// by the end sequence; a second signal ends the process at once. The handler only writes the signal's
// number into a pipe; the GUI thread reads it.
#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Once per process, before the first application object: a signal that arrives before a pass
    // listens waits in the pipe. False when the pipe or a handler could not be set up.
    static bool install();

    // Listens for the rest of this pass (GUI thread, after the application object exists).
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // The window's own close: the room window's when a room is open, then the end of every event loop
    // (the main one and a dialog's nested one alike).
    static void quitInOrder();

private:
    QSocketNotifier *m_notifier = nullptr;
};
