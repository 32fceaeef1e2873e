#pragma once
// One instance per executable, user and login session: the first instance holds a lock file and serves
// a local socket; a later one sends it a text message.
//
// Socket: "<runtime dir>/qtsingleapp-<prefix>-<crc16 hex>[-<session>]", where the runtime dir is
// XDG_RUNTIME_DIR (Qt's private fall-back when unset), the prefix the first 6 letters of the executable's
// base name, the CRC-16 that of the lower-case file path, and the session XDG_SESSION_ID. The server
// only accepts peers of its own uid and is reachable by this user alone.
//
// Message on the socket: u32 length (big-endian), then that many bytes of UTF-8; answered with "ack".
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

class QtLocalPeer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 kMaxMessageBytes = 64 * 1024;
    static constexpr int kIdleLimitMs = 5000; // a connection that sends nothing for this long is dropped

    explicit QtLocalPeer(QObject *parent = nullptr, const QString &appId = QString());
    ~QtLocalPeer() override;

    // True when another instance holds the lock; the first call of the first instance starts serving.
    bool isClient();
    // Blocks for at most about 2.5 x timeoutMs + 250 ms. False unless the running instance answered "ack".
    bool sendMessage(const QString &message, int timeoutMs);
    QString socketName() const { return m_socketName; }
    QString lockFilePath() const;

    static QString socketNameFor(const QString &appId);

signals:
    void messageReceived(const QString &message);

private slots:
    void receiveConnection();

private:
    void serve(QLocalSocket *socket);

    QString m_id;
    QString m_socketName;
    QLocalServer *m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
};
