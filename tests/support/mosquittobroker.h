#pragma once
// Debian's mosquitto broker for a test: its own config on 127.0.0.1 and a free port, anonymous or
// with a password file, every log line kept (the broker's own account of connections and
// subscriptions), stopped and started again on the same port. mosquitto_pub sends the messages.
// Waits are bounded; nothing sleeps.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class MosquittoBroker
{
public:
    ~MosquittoBroker() { stop(); }

    // user empty: anonymous clients are allowed; otherwise only user with password.
    bool start(const QString &user = QString(), const QString &password = QString())
    {
        if (m_port == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            m_port = probe.serverPort();
        }
        QString config = QStringLiteral("listener %1 127.0.0.1\npersistence false\nlog_type all\nlog_dest stdout\n")
                             .arg(m_port);
        if (user.isEmpty()) {
            config += QStringLiteral("allow_anonymous true\n");
        } else {
            const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
            QFile::remove(passwords);
            if (QProcess::execute(QStringLiteral("/usr/bin/mosquitto_passwd"),
                                  { QStringLiteral("-b"), QStringLiteral("-c"), passwords, user, password }) != 0)
                return false;
            // Run as root, the broker reads the file after it became the "mosquitto" user.
            QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                    | QFileDevice::ExeGroup | QFileDevice::ExeOther);
            QFile::setPermissions(passwords, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
            config += QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwords);
        }
        const QString configPath = m_dir.filePath(QStringLiteral("mosquitto.conf"));
        QFile file(configPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0)
            return false;
        file.close();
        m_log.clear();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        // The broker's standard output is block-buffered in a pipe: line buffering shows each line as it comes.
        m_process->start(QStringLiteral("/usr/bin/stdbuf"),
                         { QStringLiteral("-oL"), QStringLiteral("/usr/sbin/mosquitto"), QStringLiteral("-c"), configPath });
        if (!m_process->waitForStarted(10000))
            return false;
        return waitForLog(QStringLiteral("mosquitto version"), 1, QStringLiteral("running"));
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        m_process->waitForFinished(10000);
        m_process.reset();
    }

    quint16 port() const { return m_port; }

    // Lines of this run of the broker so far.
    QStringList log()
    {
        if (m_process)
            m_log += QString::fromUtf8(m_process->readAll());
        return m_log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    int count(const QString &text, const QString &also = QString())
    {
        int found = 0;
        for (const QString &line : log()) {
            if (line.contains(text) && (also.isEmpty() || line.contains(also)))
                ++found;
        }
        return found;
    }

    // Until count lines hold text (and also, when given); generous bound.
    bool waitForLog(const QString &text, int atLeast = 1, const QString &also = QString())
    {
        for (int i = 0; i < 600 && count(text, also) < atLeast; ++i)
            QTest::qWait(50); // runs the event loop: the client under test lives on this thread
        return count(text, also) >= atLeast;
    }

    // QoS 2 like the platform; an empty payload is sent as a zero-length message.
    bool publish(const QString &topic, const QByteArray &payload)
    {
        QStringList arguments { QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                QString::number(m_port), QStringLiteral("-q"), QStringLiteral("2"),
                                QStringLiteral("-t"), topic };
        if (payload.isEmpty())
            arguments << QStringLiteral("-n");
        else
            arguments << QStringLiteral("-m") << QString::fromUtf8(payload);
        QProcess pub;
        pub.start(QStringLiteral("/usr/bin/mosquitto_pub"), arguments);
        for (int i = 0; i < 600 && pub.state() != QProcess::NotRunning; ++i)
            QTest::qWait(50); // the subscriber lives on this thread
        return pub.state() == QProcess::NotRunning && pub.exitStatus() == QProcess::NormalExit && pub.exitCode() == 0;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_log;
};
