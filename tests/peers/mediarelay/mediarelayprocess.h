#pragma once

// The media relay stand-in (bin/peers/mediarelay) as a test's child process: the port it bound, its
// knobs, and its change lines ("publish <ssrc> <kind> <description>", "unpublish <ssrc>", ...).
// Waits are bounded; nothing sleeps.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <functional>

class MediaRelayProcess
{
public:
    explicit MediaRelayProcess(const QString &program)
        : m_program(program)
    {
    }
    ~MediaRelayProcess()
    {
        m_process.closeWriteChannel(); // the relay ends at the end of its input
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // port 0: any free one; another port takes the place of a relay that was killed there. The commands go
    // into its input at once, before its port line: in force before a peer, which has to ping it first, asks.
    bool start(int port = 0, const QStringList &commands = {})
    {
        m_process.start(
            m_program, port > 0 ? QStringList { QStringLiteral("127.0.0.1"), QString::number(port) } : QStringList());
        if (!m_process.waitForStarted(10000))
            return false;
        for (const QString &line : commands)
            command(line);
        if (!waitForLine([](const QString &) { return true; }))
            return false;
        m_port = m_lines.takeFirst().toInt();
        return m_port > 0;
    }
    int port() const { return m_port; }
    // Ends the relay at once, as a crash would: nobody is told, its port is free again.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(10000);
    }
    void command(const QString &line) { m_process.write(line.toUtf8() + '\n'); }

    // The first line so far that pred accepts, waiting up to 30 s; empty when none came.
    QString line(const std::function<bool(const QString &)> &pred) { return waitForLine(pred) ? m_matched : QString(); }
    // Whether at least count lines so far are accepted by pred, waiting up to 30 s.
    bool lines(const std::function<bool(const QString &)> &pred, int count)
    {
        return waitFor([&] { return std::count_if(m_lines.begin(), m_lines.end(), pred) >= count; });
    }

private:
    bool waitForLine(const std::function<bool(const QString &)> &pred)
    {
        return waitFor([&] {
            for (const QString &line : m_lines) {
                if (pred(line)) {
                    m_matched = line;
                    return true;
                }
            }
            return false;
        });
    }

    bool waitFor(const std::function<bool()> &check)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            while (m_process.canReadLine())
                m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
            if (check())
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
        return false;
    }

    QString m_program;
    QProcess m_process;
    QStringList m_lines;
    QString m_matched;
    int m_port = 0;
};
