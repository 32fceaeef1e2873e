#pragma once

// Debian's nginx (nginx-light) as a real HTTP peer with Range/206: one process, no daemon, its own prefix
// in a temporary folder, a free port, and an access log of "<uri> <status> <Range header>" lines.
// "/flaky/<file>" serves the same files but answers 503 to the second 1 MiB chunk of a range chain;
// "/drop/<file>" closes the connection without an answer; "/slow/<file>" sends 64 KiB a second;
// "/norange/<file>" ignores Range and always answers the whole file (200). With a
// gateway port, "/gateway/..." is passed on to that peer on 127.0.0.1 (one origin for queries and files).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class NginxPeer
{
public:
    ~NginxPeer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Serves docRoot on 127.0.0.1 and a free port; true once it accepts connections.
    bool start(const QString &docRoot, quint16 gatewayPort = 0)
    {
        const QString gateway = gatewayPort == 0
            ? QString()
            : QStringLiteral("    location /gateway/ { proxy_pass http://127.0.0.1:%1; }\n").arg(gatewayPort);
        QTcpServer probe; // the port is free now; nginx takes it a moment later
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
        probe.close();
        const QString prefix = m_prefix.path();
        QFile config(prefix + QStringLiteral("/nginx.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral("daemon off;\nmaster_process off;\npid %1/nginx.pid;\nerror_log stderr;\n"
                                    "events { worker_connections 64; }\n"
                                    "http {\n"
                                    "  log_format ranges '$request_uri $status \"$http_range\"';\n"
                                    "  access_log %1/access.log ranges;\n"
                                    "  client_body_temp_path %1/body;\n"
                                    "  default_type application/octet-stream;\n"
                                    "  server {\n"
                                    "    listen 127.0.0.1:%2;\n"
                                    "    root %3;\n"
                                    "    location /flaky/ {\n"
                                    "      alias %3/;\n"
                                    "      if ($http_range = \"bytes=1048577-2097153\") { return 503; }\n"
                                    "    }\n"
                                    "    location /drop/ { return 444; }\n"
                                    "    location /slow/ { alias %3/; limit_rate 64k; }\n"
                                    "    location /norange/ { alias %3/; max_ranges 0; }\n"
                                    "%4"
                                    "  }\n"
                                    "}\n")
                         .arg(prefix)
                         .arg(m_port)
                         .arg(docRoot, gateway)
                         .toUtf8());
        config.close();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("/usr/sbin/nginx"),
                        { QStringLiteral("-p"), prefix, QStringLiteral("-c"), config.fileName(),
                          QStringLiteral("-e"), QStringLiteral("stderr") });
        if (!m_process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(1000))
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            QTest::qWait(100);
        }
        return false;
    }

    quint16 port() const { return m_port; }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // The access log's lines, oldest first.
    QStringList accessLog() const
    {
        QFile log(m_prefix.path() + QStringLiteral("/access.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_prefix;
    QProcess m_process;
    quint16 m_port = 0;
};
