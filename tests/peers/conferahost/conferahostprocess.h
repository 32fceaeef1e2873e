#pragma once

// Runs the Confera test host (bin/peers/conferahost) for a test: send a command and wait for its
// reply, collect every callback line, wait for a callback. Waits are bounded; nothing sleeps.

#include "../../support/slowdown.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>

class ConferaHostProcess
{
public:
    // A generous bound for one awaited line: several hosts and peers may share two loaded cores.
    static constexpr qint64 kBoundMs = 30000 * testsupport::kSlowdown;

    explicit ConferaHostProcess(const QString &program)
        : m_program(program)
    {
    }

    ~ConferaHostProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel(); // the host ends at the end of its input
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // A child that has not reached the host program within the bound is killed and started once more:
    // under ThreadSanitizer the child of a fork of a many-threaded test can spin for ever, before it runs
    // anything, on a lock of the sanitizer's runtime that another thread held at the fork.
    bool start()
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            m_process.start(m_program, QStringList());
            if (m_process.waitForStarted(10000))
                return true;
            m_process.kill();
            m_process.waitForFinished(5000);
            if (m_process.state() != QProcess::NotRunning)
                return false;
        }
        return false;
    }

    // Sends {"cmd": name, ...args} and returns its reply (empty when none came within 10 s).
    QJsonObject command(const QString &name, QJsonObject args = QJsonObject())
    {
        args.insert(QStringLiteral("cmd"), name);
        m_process.write(QJsonDocument(args).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(10000);
        const int repliesBefore = m_replies.size();
        pumpUntil([&] { return m_replies.size() > repliesBefore; });
        return m_replies.size() > repliesBefore ? m_replies.at(repliesBefore) : QJsonObject();
    }

    // Every callback line so far, in output order; each line's "seq" is its place among all lines.
    QList<QJsonObject> callbacks(const QString &name = QString())
    {
        pump(0);
        QList<QJsonObject> matching;
        for (const QJsonObject &line : m_callbacks) {
            if (name.isEmpty() || line.value(QStringLiteral("name")).toString() == name)
                matching.append(line);
        }
        return matching;
    }

    bool waitForCallback(const std::function<bool(const QJsonObject &)> &pred, qint64 boundMs = kBoundMs)
    {
        auto seen = [&] {
            // A copy: pred may read on (callbacks()), which grows the list under the loop.
            const QList<QJsonObject> lines = m_callbacks;
            for (const QJsonObject &line : lines) {
                if (pred(line))
                    return true;
            }
            return false;
        };
        return pumpUntil(seen, boundMs);
    }

    // Closes the host's input and waits for its end; the host's standard error for sanitizer reports.
    bool finish(int *exitCode, QByteArray *standardError)
    {
        m_process.closeWriteChannel();
        const bool finished = m_process.waitForFinished(20000);
        pump(0);
        *exitCode = m_process.exitCode();
        *standardError = m_standardError + m_process.readAllStandardError();
        return finished && m_process.exitStatus() == QProcess::NormalExit;
    }

    int lineCount() const { return m_lines; }

    // What the host wrote to standard error so far (its log lines).
    QByteArray standardError()
    {
        pump(0);
        return m_standardError;
    }

    // How the host stands and what it wrote to standard error so far, for the report of a failed step.
    QString state()
    {
        pump(0);
        QString text = m_process.state() == QProcess::Running ? QStringLiteral("running")
            : m_process.state() == QProcess::Starting         ? QStringLiteral("starting")
            : QStringLiteral("ended (exit code %1, %2)")
                  .arg(m_process.exitCode())
                  .arg(m_process.exitStatus() == QProcess::NormalExit ? "normal exit" : "crashed");
        if (m_process.error() != QProcess::UnknownError)
            text += QStringLiteral("; ") + m_process.errorString();
        return text + QStringLiteral("; standard error: ") + QString::fromLocal8Bit(m_standardError.right(4000));
    }

private:
    bool pumpUntil(const std::function<bool()> &done, qint64 boundMs = kBoundMs)
    {
        QElapsedTimer timer;
        timer.start();
        pump(0);
        while (!done() && timer.elapsed() < boundMs && m_process.state() == QProcess::Running)
            pump(100);
        return done();
    }

    void pump(int waitMs)
    {
        // Without a wait too the pipe is read: a callback the host wrote before a client saw its effect is
        // there, though this thread's loop may not have read it yet.
        if (!m_process.canReadLine())
            m_process.waitForReadyRead(waitMs);
        m_standardError += m_process.readAllStandardError(); // keep the pipe flowing
        while (m_process.canReadLine()) {
            QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
            line.insert(QStringLiteral("seq"), m_lines++);
            if (line.value(QStringLiteral("event")).toString() == QLatin1String("reply"))
                m_replies.append(line);
            else
                m_callbacks.append(line);
        }
    }

    QString m_program;
    QProcess m_process;
    int m_lines = 0;
    QByteArray m_standardError;
    QList<QJsonObject> m_replies;
    QList<QJsonObject> m_callbacks;
};
