#pragma once

// Runs tests/peers/httppeer/httppeer.py for a test: start, read its port, set knobs, read the requests
// it saw. Waits are bounded; nothing sleeps.

#include "../../support/slowdown.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class HttpPeerProcess
{
public:
    // arguments: the peer's own command-line arguments after the script.
    explicit HttpPeerProcess(const QString &script, const QStringList &arguments = {})
        : m_script(script)
        , m_arguments(arguments)
    {
    }

    ~HttpPeerProcess()
    {
        m_process.closeWriteChannel(); // the peer ends when its standard input closes
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList { m_script } + m_arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        m_port = static_cast<quint16>(m_process.readLine().trimmed().toUInt());
        return m_port != 0;
    }

    quint16 port() const { return m_port; }
    QString origin() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    bool set(const QString &path, QJsonObject knobs)
    {
        knobs.insert(QStringLiteral("cmd"), QStringLiteral("set"));
        knobs.insert(QStringLiteral("path"), path);
        return command(knobs);
    }

    bool reset() { return command(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("reset") } }); }

    QList<QJsonObject> requests(const QString &path)
    {
        pump(0);
        QList<QJsonObject> matching;
        for (const QJsonObject &event : m_requests) {
            if (event.value(QStringLiteral("path")).toString() == path)
                matching.append(event);
        }
        return matching;
    }

    // Every request seen so far, in the order the peer reported them.
    QList<QJsonObject> allRequests()
    {
        pump(0);
        return m_requests;
    }

    // A header of a logged request ("headers": [[name, value], ...]), matched without case; found tells
    // an empty value from a missing header.
    static QString header(const QJsonObject &request, const QString &name, bool *found = nullptr)
    {
        for (const QJsonValue &pair : request.value(QStringLiteral("headers")).toArray()) {
            if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0) {
                if (found)
                    *found = true;
                return pair.toArray().at(1).toString();
            }
        }
        if (found)
            *found = false;
        return QString();
    }
    static bool hasHeader(const QJsonObject &request, const QString &name)
    {
        bool found = false;
        header(request, name, &found);
        return found;
    }

    // The multipart uploads a peer reported as they arrived ({"event": "upload", ...}), in order.
    QList<QJsonObject> uploads()
    {
        pump(0);
        return m_uploads;
    }

    // Serves this thread's events while it waits: a client on the test's thread needs its loop to get a
    // request out at all (Qt starts a request with a body from a queued call), and on a slowed machine the
    // test's last wait may have ended before that call ran.
    bool waitForRequests(const QString &path, int count)
    {
        const QDeadlineTimer deadline(10000 * testsupport::kSlowdown);
        while (requests(path).size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            pump(10);
        }
        return requests(path).size() >= count;
    }

    // Every other event a peer reported ({"event": kind, ...}), in order.
    QList<QJsonObject> events(const QString &kind)
    {
        pump(0);
        QList<QJsonObject> matching;
        for (const QJsonObject &event : m_events) {
            if (event.value(QStringLiteral("event")).toString() == kind)
                matching.append(event);
        }
        return matching;
    }

    // Any other control line a peer speaks (for example the cloud API's "seed"); true once acknowledged.
    bool command(const QJsonObject &object)
    {
        const int acksBefore = m_acks;
        m_process.write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(10000);
        for (int i = 0; i < 100 && m_acks == acksBefore; ++i)
            pump(100);
        return m_acks > acksBefore;
    }

private:
    void pump(int waitMs)
    {
        // Without a wait too the pipe is read: the peer writes a request's line before its reply, so once a
        // client has the reply the line is there, though this thread's loop may not have read it yet.
        if (!m_process.canReadLine())
            m_process.waitForReadyRead(waitMs);
        while (m_process.canReadLine()) {
            const QJsonObject event = QJsonDocument::fromJson(m_process.readLine()).object();
            const QString kind = event.value(QStringLiteral("event")).toString();
            if (kind == QLatin1String("ack"))
                ++m_acks;
            else if (kind == QLatin1String("request"))
                m_requests.append(event);
            else if (kind == QLatin1String("upload"))
                m_uploads.append(event);
            else if (!kind.isEmpty())
                m_events.append(event);
        }
    }

    QString m_script;
    QStringList m_arguments;
    QProcess m_process;
    quint16 m_port = 0;
    int m_acks = 0;
    QList<QJsonObject> m_requests;
    QList<QJsonObject> m_uploads;
    QList<QJsonObject> m_events;
};
