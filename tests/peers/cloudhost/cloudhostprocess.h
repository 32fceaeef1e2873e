/*
 * Talks to a child process over its standard streams, one JSON object per line. After start(),
 * command() writes a request and waits for the reply bearing its name, using waitFor(), which
 * tests lines as they come in. All output passes through pump() into one list that only grows
 * until the next start() empties it, so an index into it stays valid for the life of one child.
 */
#pragma once

// Runs the cloud transfer host (bin/peers/cloudhost) for a test: its own XDG folders, commands with
// their replies, every output line kept, SIGKILL. Waits are bounded; nothing sleeps.

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

class CloudHostProcess
{
public:
    static constexpr qint64 kBoundMs = 60000;

    CloudHostProcess(const QString &program, const QString &home)
        : m_program(program)
        , m_home(home)
    {
    }

    ~CloudHostProcess()
    {
        // Closing the child's input asks it to end by itself; it is killed only if that takes more
        // than ten seconds. The last wait collects a killed child before QProcess is destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/cache"));
        m_process.setProcessEnvironment(env);
        // The child's stderr goes to the test's own, so stdout holds nothing but the lines to be
        // parsed.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_lines.clear();
        m_process.start(m_program, QStringList());
        return m_process.waitForStarted(10000);
    }

    // SIGKILL, then wait for the end.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
        // What the child wrote before it died can still be read from QProcess's buffer.
        pump(0);
    }

    // Sends {"cmd": name, ...args}; returns its reply (empty when none came in time).
    QJsonObject command(const QString &name, QJsonObject args = QJsonObject())
    {
        args.insert(QStringLiteral("cmd"), name);
        // Taken before the write, so an earlier reply to a command of the same name is not
        // mistaken for this one.
        const int before = m_lines.size();
        m_process.write(QJsonDocument(args).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(10000);
        QJsonObject reply;
        waitFor([&](const QJsonObject &line) {
            if (line.value(QStringLiteral("event")).toString() == QLatin1String("reply")
                && line.value(QStringLiteral("cmd")).toString() == name) {
                reply = line;
                return true;
            }
            return false;
        }, before);
        return reply;
    }

    QList<QJsonObject> lines(const QString &event = QString())
    {
        pump(0);
        QList<QJsonObject> matching;
        for (const QJsonObject &line : m_lines) {
            if (event.isEmpty() || line.value(QStringLiteral("event")).toString() == event)
                matching.append(line);
        }
        return matching;
    }

    // True once a line from index `from` on satisfies pred.
    bool waitFor(const std::function<bool(const QJsonObject &)> &pred, int from = 0)
    {
        QElapsedTimer timer;
        timer.start();
        int checked = from;
        while (true) {
            // New lines are tested before the time and the child's state, so the last output of a
            // child that has ended is still seen. `checked` moves on with the list, so pred gets
            // each line once.
            pump(0);
            for (; checked < m_lines.size(); ++checked) {
                if (pred(m_lines.at(checked)))
                    return true;
            }
            if (timer.elapsed() > kBoundMs || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
    }

private:
    void pump(int waitMs)
    {
        if (waitMs > 0)
            m_process.waitForReadyRead(waitMs);
        // A half-received line stays in the buffer until its end arrives. A line that is not a
        // JSON object is kept as an empty one and still takes an index.
        while (m_process.canReadLine())
            m_lines.append(QJsonDocument::fromJson(m_process.readLine()).object());
    }

    QString m_program;
    QString m_home;
    QProcess m_process;
    QList<QJsonObject> m_lines;
};
