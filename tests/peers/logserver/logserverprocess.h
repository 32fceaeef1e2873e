#pragma once
// Runs tests/peers/logserver/logserver.py as a child on 127.0.0.1 and reads what it recorded.
// The including target defines LOGSERVER_SCRIPT (the script's absolute path).
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

class LogServerProcess
{
public:
    static constexpr int kBoundMs = 10000; // generous: a bound, not a measurement

    ~LogServerProcess() { stop(); }

    // Starts the server and waits for the port it printed. initialTimeMs < 0: the real clock.
    bool start(qint64 initialTimeMs = -1)
    {
        if (!m_dir.isValid())
            return false;
        QStringList arguments { QStringLiteral(LOGSERVER_SCRIPT), QStringLiteral("--records"), recordsPath() };
        if (initialTimeMs >= 0)
            arguments << QStringLiteral("--time") << QString::number(initialTimeMs);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!m_process.waitForStarted(kBoundMs))
            return false;
        const QByteArray line = readLine();
        m_port = line.trimmed().toUShort();
        return m_port != 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kBoundMs)) {
            m_process.kill();
            m_process.waitForFinished(kBoundMs);
        }
    }

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString url(const QString &path) const { return QStringLiteral("http://%1%2").arg(address(), path); }

    // "fail N", "time MS"/"time now" or "report ok|drip|endless"; returns once the server has it in force.
    bool command(const QString &text)
    {
        m_process.write(text.toUtf8() + '\n');
        return readLine().trimmed() == "ok " + text.toUtf8();
    }

    // Every request recorded so far, oldest first (complete lines only).
    QList<QJsonObject> records() const
    {
        QList<QJsonObject> result;
        QFile file(recordsPath());
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (int i = 0; i + 1 < lines.size(); ++i)
            result.append(QJsonDocument::fromJson(lines.at(i)).object());
        return result;
    }

    QList<QJsonObject> records(const QString &kind) const
    {
        QList<QJsonObject> result;
        for (const QJsonObject &record : records()) {
            if (record.value(QStringLiteral("kind")).toString() == kind)
                result.append(record);
        }
        return result;
    }

    // The "msg" of each log record in a recorded "/transition" body, in order.
    static QStringList messagesOf(const QJsonObject &transition)
    {
        QStringList result;
        for (const QJsonValue &record : transition.value(QStringLiteral("json")).toArray())
            result.append(record.toObject().value(QStringLiteral("msg")).toString());
        return result;
    }

private:
    QString recordsPath() const { return m_dir.filePath(QStringLiteral("records.jsonl")); }

    QByteArray readLine()
    {
        QDeadlineTimer deadline(kBoundMs);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        return m_process.readLine();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
