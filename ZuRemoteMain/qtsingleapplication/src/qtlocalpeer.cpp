/*
 * Decides by a lock file which process is the first instance and carries text from later ones to
 * it over a local socket. isClient tries the lock and, on getting it, starts the server;
 * sendMessage calls it too and gives up if this process turns out to be the first. On the serving
 * side receiveConnection hands each connection of the own user to a Reception, which collects the
 * bytes on the event loop, answers and posts messageReceived. Lock file and socket derive from the
 * same name, so both processes must compute it alike.
 */
#include "qtlocalpeer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kAck = QByteArrayLiteral("ack");

QString runtimeFolder()
{
    // Qt falls back to a private /tmp/runtime-<user> (mode 0700) when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// Compares the uid that the kernel recorded for the peer with the own effective uid; a failed
// query counts as another user.
bool isOwnUser(QLocalSocket *socket)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

// One incoming connection: reads the length and then the text as they arrive, never blocking the
// event loop. Dropped without a message when the sender closes early, idles or announces too much.
class Reception : public QObject
{
public:
    Reception(QLocalSocket *socket, QtLocalPeer *peer)
        : QObject(peer)
        , m_socket(socket)
        , m_peer(peer)
    {
        // The socket comes as a child of the server; taking it over makes it die together with
        // this object.
        socket->setParent(this);
        m_idle.setSingleShot(true);
        m_idle.setInterval(QtLocalPeer::kIdleLimitMs);
        connect(&m_idle, &QTimer::timeout, this, [this] { drop(QStringLiteral("the sender went silent")); });
        connect(socket, &QLocalSocket::readyRead, this, &Reception::read);
        connect(socket, &QLocalSocket::disconnected, this, [this] {
            if (!m_done)
                drop(QStringLiteral("the sender closed before the whole message"));
        });
        m_idle.start();
        // Bytes may have arrived before readyRead was connected, and no signal would announce
        // those again.
        read();
    }

private:
    void read()
    {
        if (m_done)
            return;
        // Each arrival restarts the limit, so it measures silence between pieces and not the
        // length of the whole transfer.
        m_idle.start();
        if (m_expected < 0) {
            // A partial header stays in the socket's buffer until all 4 bytes are there.
            if (m_socket->bytesAvailable() < 4)
                return;
            uchar header[4];
            m_socket->read(reinterpret_cast<char *>(header), 4);
            const quint32 length = qFromBigEndian<quint32>(header);
            // Checked before any of the body is read: 65536 bytes are still accepted, 65537 are
            // dropped.
            if (length > QtLocalPeer::kMaxMessageBytes) {
                drop(QStringLiteral("announced length %1 is too large").arg(length));
                return;
            }
            m_expected = qint64(length);
        }
        // With an announced length of 5 and 3 bytes there, this reads 3 and returns; the next call
        // has 2 missing and completes the text. A length of 0 completes at once and delivers an
        // empty message.
        const qint64 missing = m_expected - m_body.size();
        if (missing > 0)
            m_body += m_socket->read(qMin(missing, m_socket->bytesAvailable()));
        if (m_body.size() < m_expected)
            return;
        // Set before the answer goes out, so the disconnect that follows is not taken for an early
        // close.
        m_done = true;
        m_idle.stop();
        m_socket->write(kAck);
        m_socket->flush();
        connect(m_socket, &QLocalSocket::bytesWritten, m_socket, &QLocalSocket::disconnectFromServer);
        connect(m_socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
        // Whichever comes first, the disconnect or this second, deletes the object; a second
        // deleteLater does no harm.
        QTimer::singleShot(1000, this, &QObject::deleteLater); // a sender that never closes
        // Queued: the receiver may open a modal dialog, and this socket's signals must not run inside it.
        const QString message = QString::fromUtf8(m_body);
        // The lambda holds copies of the text and the peer and nothing of this object, which may
        // be deleted before the call runs.
        QPointer<QtLocalPeer> peer = m_peer;
        QMetaObject::invokeMethod(
            peer, [peer, message] { emit peer->messageReceived(message); }, Qt::QueuedConnection);
    }

    void drop(const QString &reason)
    {
        if (m_done)
            return;
        // Must come before abort, whose disconnected signal would otherwise enter drop again.
        m_done = true;
        qWarning().noquote() << "QtLocalPeer: Message reception failed" << reason;
        m_socket->abort();
        deleteLater();
    }

    QLocalSocket *m_socket;
    QtLocalPeer *m_peer;
    QTimer m_idle;
    QByteArray m_body;
    qint64 m_expected = -1;
    bool m_done = false;
};

} // namespace

// m_socketName is computed from m_id, so m_id has to stay declared first in the class.
QtLocalPeer::QtLocalPeer(QObject *parent, const QString &appId)
    : QObject(parent)
    , m_id(appId.isEmpty() ? QCoreApplication::applicationFilePath().toLower() : appId)
    , m_socketName(runtimeFolder() + QLatin1Char('/') + socketNameFor(m_id))
{
}

QtLocalPeer::~QtLocalPeer() = default;

QString QtLocalPeer::socketNameFor(const QString &appId)
{
    QString prefix;
    // Only ASCII letters of the last path part count: "/opt/x/my-tool2" gives "mytool", cut to 6
    // letters below.
    for (QChar c : appId.section(QLatin1Char('/'), -1)) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            prefix += c;
    }
    // The checksum covers the full id, so executables with the same base name in different folders
    // normally get different names.
    const QByteArray idBytes = appId.toUtf8();
    QString name = QStringLiteral("qtsingleapp-") + prefix.left(6) + QLatin1Char('-')
        + QString::number(qChecksum(idBytes.constData(), uint(idBytes.size())), 16);
    QString session;
    // Reduced to ASCII letters and digits, as the value becomes part of a file name; if nothing is
    // left, the suffix is omitted.
    for (QChar c : qEnvironmentVariable("XDG_SESSION_ID").toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            session += c;
    }
    if (!session.isEmpty())
        name += QLatin1Char('-') + session;
    return name;
}

QString QtLocalPeer::lockFilePath() const { return m_socketName + QStringLiteral("-lockfile"); }

bool QtLocalPeer::isClient()
{
    if (m_locked)
        return false;
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(lockFilePath());
        m_lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    }
    // Does not wait: a lock held elsewhere makes this process a client at once, and a later call
    // tries again.
    if (!m_lock->tryLock(0))
        return true;
    // From here on the early exit above answers further calls, so the server is created only once.
    m_locked = true;
    // Holding the lock, any socket file left there belongs to an instance that is gone.
    QLocalServer::removeServer(m_socketName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock alone decides who is first, so the result is false even if listening fails.
    if (!m_server->listen(m_socketName)) {
        qWarning().noquote() << "QtSingleCoreApplication: listen on local socket failed," << m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &QtLocalPeer::receiveConnection);
    return false;
}

void QtLocalPeer::receiveConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!isOwnUser(socket)) {
            qWarning() << "QtLocalPeer: refused a connection of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new Reception(socket, this);
    }
}

bool QtLocalPeer::sendMessage(const QString &message, int timeoutMs)
{
    if (!isClient())
        return false;
    QLocalSocket socket;
    bool connected = false;
    // The first instance takes the lock before it listens, so a client can come in between; the
    // pause and second try cover that gap. Each try gets half of timeoutMs.
    for (int attempt = 0; attempt < 2 && !connected; ++attempt) {
        if (attempt > 0)
            QThread::msleep(250);
        socket.connectToServer(m_socketName);
        connected = socket.waitForConnected(timeoutMs / 2);
    }
    if (!connected)
        return false;
    const QByteArray body = message.toUtf8();
    uchar header[4];
    qToBigEndian<quint32>(quint32(body.size()), header);
    socket.write(reinterpret_cast<const char *>(header), 4);
    socket.write(body);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    // The answer may arrive in pieces; each wait gets only what is left of timeoutMs, and a closed
    // connection ends the loop.
    while (answer.size() < kAck.size() && waited.elapsed() < timeoutMs) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(timeoutMs - waited.elapsed())))
            break;
        answer += socket.read(kAck.size() - answer.size());
    }
    return answer == kAck;
}
