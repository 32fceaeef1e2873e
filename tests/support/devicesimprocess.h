#pragma once
// The classroom device simulator (tests/peers/devicesim/devicesim.py, on /usr/bin/python3) as a process
// of the test, against a broker on 127.0.0.1: the commands it heard, what it emits, its scripted
// answers. Waits run the event loop (the link under test lives on the test's thread) and are bounded.

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

class DeviceSimProcess
{
public:
    explicit DeviceSimProcess(const QString &script)
        : m_script(script)
    {
    }
    ~DeviceSimProcess() { stop(); }

    bool start(quint16 brokerPort)
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-u"), m_script, QStringLiteral("--port"), QString::number(brokerPort) });
        if (!m_process->waitForStarted(10000))
            return false;
        return waitFor([this] { return m_ready; });
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->closeWriteChannel(); // ends its input loop
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }

    // A command from the device to the clients of room; data as an object, or raw bytes when given.
    bool emitCommand(const QString &room, const QString &type, const QString &action, const QJsonObject &data)
    {
        return control({ { "cmd", "emit" }, { "room", room }, { "type", type }, { "action", action }, { "data", data } });
    }
    bool emitRaw(const QString &room, const QString &type, const QString &action, const QString &raw)
    {
        return control({ { "cmd", "emit" }, { "room", room }, { "type", type }, { "action", action }, { "raw", raw } });
    }
    bool setAnswers(bool on) { return control({ { "cmd", "answers" }, { "on", on } }); }
    bool setStageCode(int code) { return control({ { "cmd", "stage" }, { "code", code } }); }
    // The answer to the pairing probe's status query.
    bool setStatus(int code) { return control({ { "cmd", "status" }, { "code", code } }); }

    // Every command heard so far, in arrival order: {"seq", "room", "type", "action", "data", "raw"}.
    QList<QJsonObject> commands()
    {
        read();
        return m_commands;
    }
    int count()
    {
        read();
        return m_commands.size();
    }
    // The commands heard from index from on that match type and action (empty: any).
    QList<QJsonObject> commandsAfter(int from, const QString &type = QString(), const QString &action = QString())
    {
        QList<QJsonObject> out;
        const QList<QJsonObject> all = commands();
        for (int i = from; i < all.size(); ++i) {
            if ((type.isEmpty() || all[i]["type"].toString() == type)
                && (action.isEmpty() || all[i]["action"].toString() == action))
                out << all[i];
        }
        return out;
    }
    // Waits until a command of type and action arrives after index from; returns it (empty when none).
    QJsonObject waitCommand(int from, const QString &type, const QString &action)
    {
        waitFor([&] { return !commandsAfter(from, type, action).isEmpty(); });
        const auto found = commandsAfter(from, type, action);
        return found.isEmpty() ? QJsonObject() : found.first();
    }

    bool waitFor(const std::function<bool()> &condition)
    {
        for (int i = 0; i < 400 && !condition(); ++i) {
            QTest::qWait(25);
            read();
        }
        return condition();
    }

private:
    bool control(const QJsonObject &line)
    {
        if (!m_process)
            return false;
        const int before = m_replies;
        m_process->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        return waitFor([&] { return m_replies > before; });
    }

    void read()
    {
        if (!m_process)
            return;
        m_buffer += m_process->readAllStandardOutput();
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QJsonObject line = QJsonDocument::fromJson(m_buffer.left(end)).object();
            m_buffer.remove(0, end + 1);
            const QString event = line["event"].toString();
            if (event == QLatin1String("ready"))
                m_ready = true;
            else if (event == QLatin1String("cmd"))
                m_commands << line;
            else if (event == QLatin1String("reply"))
                ++m_replies;
        }
    }

    QString m_script;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_commands;
    int m_replies = 0;
    bool m_ready = false;
};
