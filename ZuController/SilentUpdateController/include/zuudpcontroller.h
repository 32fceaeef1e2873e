#pragma once
#include <QObject>

class QJsonObject;
class QUdpSocket;
struct SilentUpdateInfo;

// Local update protocol: one JSON object per UDP datagram to 127.0.0.1:32199, one way, no answers.
// The client sends, the update service listens. Keys of a request, in the order the client writes them:
//   "ZuUpdaterTitle" string "123213" (marker: a datagram without this key is dropped; value not read)
//   "installType"    integer
//   "appName", "url", "version", "context", "md5"  strings
//   "totalSize"      number, bytes
//   "contextSaveDir" string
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

    // Service side. Without a descriptor: binds 127.0.0.1:32199, without sharing the address, so no
    // other process can bind the port beside us. With one: takes over the bound UDP socket that systemd
    // handed over. False, with a log line, when neither works.
    bool startListen(qintptr handedOverDescriptor = -1);

    // Client side: the request as a compact JSON object, keys in the table's order.
    void sendMsg(const SilentUpdateInfo &info);
    // The text's UTF-8 bytes as one datagram from an unbound socket (the system picks the source port).
    void sendMsg(const QString &text);

    // The compact text sendMsg(info) sends.
    static QByteArray requestText(const SilentUpdateInfo &info);

signals:
    void sigRcvUpdateMsg(const QJsonObject &request);

public slots:
    // Reads one datagram per notification; emits only for a valid, non-empty JSON object with the marker.
    void slotRcvMsg();

private:
    explicit ZuUdpController(QObject *parent = nullptr);
    QUdpSocket *m_socket;
};
