#pragma once

// A TCP relay in front of an HTTP peer (nginx) that drops connections half-way: the first cutConnections
// connections are closed, both ways, once cutAfterBytes bytes of the peer's answer (headers included)
// have been passed on; later connections pass through whole. In-process, on the test's event loop;
// listens on 127.0.0.1 and a free port.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class CutRelay : public QObject
{
public:
    CutRelay(quint16 upstreamPort, qint64 cutAfterBytes, int cutConnections = 1)
        : m_upstreamPort(upstreamPort)
        , m_cutAfterBytes(cutAfterBytes)
        , m_cutsLeft(cutConnections)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                relay(client);
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int cuts() const { return m_cuts; }

private:
    void relay(QTcpSocket *client)
    {
        client->setParent(this);
        auto *upstream = new QTcpSocket(client);
        const bool cut = m_cutsLeft > 0;
        if (cut)
            --m_cutsLeft;
        auto *passed = new qint64(0);
        QObject::connect(client, &QObject::destroyed, [passed] { delete passed; });
        QObject::connect(
            client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
        QObject::connect(upstream, &QTcpSocket::connected, upstream, [client, upstream] {
            upstream->write(client->readAll()); // what the client sent before the upstream answered
        });
        QObject::connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream, cut, passed] {
            QByteArray data = upstream->readAll();
            if (cut && *passed + data.size() >= m_cutAfterBytes) {
                client->write(data.left(int(m_cutAfterBytes - *passed)));
                client->flush();
                ++m_cuts;
                upstream->abort();
                client->disconnectFromHost(); // sends what is buffered, then closes
                return;
            }
            *passed += data.size();
            client->write(data);
        });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        QObject::connect(client, &QTcpSocket::disconnected, client, [client] { client->deleteLater(); });
        upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
    qint64 m_cutAfterBytes;
    int m_cutsLeft;
    int m_cuts = 0;
};
