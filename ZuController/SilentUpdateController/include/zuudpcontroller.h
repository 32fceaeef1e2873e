#pragma once
#include <QObject>

class QJsonObject;
class QUdpSocket;
struct SilentUpdateInfo;

// Local update protocol: one JSON object per UDP datagram to 127.0.0.1, port 32199 unless set, one way, no
// answers. The client sends, the update service listens. Any local user can send one, so a request only
// asks the service to look for an update; the service takes the package from the update server's reply.
// Keys of a request, in the order the client writes them:
//   "ZuUpdaterTitle" string "123213" (marker: a datagram without this key is dropped; value not read)
//   "installType"    integer
//   "appName"        string, the application's name (cache file names, the running test)
//   "appid"          string, the application's id at the update server
//   "contextSaveDir" string, the folder of "UpdateContext.ini"
// One endpoint per process; GUI (event loop) thread only.
class ZuUdpController : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 32199;
    static constexpr char kMarkerKey[] = "ZuUpdaterTitle";
    static constexpr char kMarkerValue[] = "123213";

    // Created with an unbound socket on first use; destroyed with the application object.
    static ZuUdpController *instance();
    ~ZuUdpController() override;

    // The port both sides use (default kPort); set before startListen or sendMsg.
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }

    // Service side. Without a descriptor: binds 127.0.0.1 at port(), without sharing the address, so no
    // other process can bind the port beside us. With one: takes over the bound UDP socket that systemd
    // handed over. False, with a log line, when neither works.
    bool startListen(qintptr handedOverDescriptor = -1);

    // Client side: the request as a compact JSON object, keys in the table's order.
    void sendMsg(const SilentUpdateInfo &info);
    // The text's UTF-8 bytes as one datagram from an unbound socket (the system picks the source port).
    void sendMsg(const QString &text);

    // The compact text sendMsg(info) sends.
    static QByteArray requestText(const SilentUpdateInfo &info);
    // A datagram's request: a valid, non-empty JSON object with the marker key; false otherwise.
    static bool parseDatagram(const QByteArray &datagram, QJsonObject *request);

signals:
    void sigRcvUpdateMsg(const QJsonObject &request);

public slots:
    // Reads one datagram per notification; emits only for a valid, non-empty JSON object with the marker.
    void slotRcvMsg();

private:
    explicit ZuUdpController(QObject *parent = nullptr);
    QUdpSocket *m_socket;
    quint16 m_port = kPort;
};
