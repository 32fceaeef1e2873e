#pragma once
// Runs tests/peers/rtspserver/rtspserver.py as a child on 127.0.0.1. The including target defines
// RTSPSERVER_SCRIPT (the script's absolute path).
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#include <signal.h>

class RtspServerProcess
{
public:
    static constexpr int kBoundMs = 20000; // generous: a bound, not a measurement

    ~RtspServerProcess() { stop(); }

    // port 0: a free port; otherwise that port again (the server binds with address reuse).
    bool start(quint16 port = 0)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral(RTSPSERVER_SCRIPT), QString::number(port) });
        if (!m_process.waitForStarted(kBoundMs))
            return false;
        QDeadlineTimer deadline(kBoundMs);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        m_port = quint16(m_process.readLine().trimmed().toUInt());
        return m_port != 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        resume();
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kBoundMs)) {
            m_process.kill();
            m_process.waitForFinished(kBoundMs);
        }
    }

    // Freezes the server: its sockets stay open and say nothing.
    bool pause() { return m_process.processId() > 0 && ::kill(pid_t(m_process.processId()), SIGSTOP) == 0; }
    bool resume() { return m_process.processId() > 0 && ::kill(pid_t(m_process.processId()), SIGCONT) == 0; }

    quint16 port() const { return m_port; }
    QString url(const QString &path) const { return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(m_port).arg(path); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};
