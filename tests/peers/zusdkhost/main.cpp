// The session library's test host: one ZuSdk (over one Confera engine) per process, so each member of
// a scenario is a process of its own. Commands arrive on standard input, one JSON object per line
// ({"cmd": name, ...arguments}); each is answered with one line {"event":"reply","cmd":name, ...}.
// Every signal of the four sessions is written as a line {"event":"signal", ...} (see signalrelay.h);
// a call delivered to a subscription ("subscribe") as {"event":"signal","name":"onRpcResponse", ...}.
// Such a line carries the payload as an object ("data") and as the text that arrived ("text").
// The host ends at the end of its input or on "quit". Arguments of the commands: see commands() below.
#include "clientroom.h"
#include "rpcrecorder.h"
#include "signalrelay.h"

#include "loginsession.h"
#include "mediasession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "sdksession.h"
#include "stdinlines.h"
#include "usersession.h"

#include "confera.h"
#include "rtcnetworkdevicenotify.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zusdkhost::emitLine;
using zusdkhost::RpcRecorder;
using Command = std::function<void(const QJsonObject &args, QJsonObject &reply)>;

// Confirms a stage call (3) the way a member's client does: its own record, stage flag as asked, goes
// to the room as a user update. Off until "stageReply" switches it on.
class StageResponder : public QObject
{
    Q_OBJECT
public:
    bool enabled = false;
    Sdk::User joined; // the room information of the last joinRoom

public slots:
    void onRpcResponse(const Sdk::Rpc &rpc)
    {
        if (!enabled || rpc.receiver() != UserSession::getInstance()->self().userId())
            return;
        Sdk::User me = joined;
        me.onStage = rpc.value(QStringLiteral("stage")).toBool();
        UserSession::getInstance()->updateUserinfo(LoginSession::getInstance()->roomId(), me);
    }
};

// Byte i of numbered frame n: a pattern a receiver can recompute.
uint8_t frameByte(uint32_t number, size_t i) { return uint8_t(i * 7 + number * 37 + (i >> 9)); }

rtc::RtcMediaProfile profileOf(const QJsonObject &a)
{
    rtc::RtcMediaProfile profile;
    profile.setMediaType(static_cast<rtc::MediaType>(a["types"].toInt(2)));
    profile.setVideoDataSource(static_cast<rtc::VideoDataSource>(a["source"].toInt(1)));
    profile.setVideoWidth(a["width"].toInt(320));
    profile.setVideoHeight(a["height"].toInt(180));
    profile.setFps(a["fps"].toInt(15));
    return profile;
}

// A numbered I420 frame as a camera hands it over: luma, then two chroma planes of ceil(w/2) x ceil(h/2);
// "length" overrides the byte count (short frames).
void pushFrame(const QJsonObject &a, QJsonObject &r)
{
    const int width = a["width"].toInt();
    const int height = a["height"].toInt();
    const qint64 whole = qint64(width) * height + 2 * qint64((width + 1) / 2) * ((height + 1) / 2);
    std::vector<unsigned char> frame(size_t(a.contains("length") ? a["length"].toInt() : whole));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = frameByte(uint32_t(a["number"].toInt()), i);
    rtc::Confera::getInstance()->pushPublishVideoData(frame.data(), int(frame.size()), width, height,
        LoginSession::getInstance()->roomId().toStdString(), a["index"].toInt(), a["type"].toInt(2));
    r["length"] = int(frame.size());
}

QString roomOf(const QJsonObject &a)
{
    return a.contains("roomId") ? a["roomId"].toString() : LoginSession::getInstance()->roomId();
}

// A call from {"type", "sender" (default: self), "receiver", "data": object}.
Sdk::Rpc rpcOf(const QJsonObject &a)
{
    const QString sender = a.contains("sender") ? a["sender"].toString() : UserSession::getInstance()->self().userId();
    Sdk::Rpc rpc(a["type"].toInt(), sender, a["receiver"].toString());
    rpc.setData(QString::fromUtf8(QJsonDocument(a["data"].toObject()).toJson(QJsonDocument::Compact)));
    return rpc;
}

Sdk::User userOf(const QJsonObject &a) { return Sdk::User::fromVariantMap(a["user"].toObject().toVariantMap()); }

QJsonValue userJson(const Sdk::User &user) { return QJsonDocument::fromJson(user.toJson().toUtf8()).object(); }

std::map<QString, Command> commands(RpcRecorder *recorder, StageResponder *stage)
{
    LoginSession *login = LoginSession::getInstance();
    UserSession *users = UserSession::getInstance();
    MsgSession *msgs = MsgSession::getInstance();
    return {
        { "network",
            [](const QJsonObject &a, QJsonObject &) {
                const bool connected = a["connected"].toBool();
                rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([connected] { return connected; });
            } },
        { "setProperty",
            [](const QJsonObject &a, QJsonObject &) {
                qApp->setProperty(a["name"].toString().toUtf8().constData(), a["value"].toVariant());
            } },
        { "initSdk",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = SdkSession::initSdk(a["host"].toString(), a["port"].toInt());
                r["initialised"] = SdkSession::isInitSdk();
            } },
        { "startConnect", [login](const QJsonObject &, QJsonObject &r) { r["result"] = login->startConnect(); } },
        { "login",
            [login](const QJsonObject &a, QJsonObject &r) {
                r["result"] = login->login(a["uuid"].toString(), a["name"].toString(),
                    a.contains("deviceId") ? a["deviceId"].toString() : QStringLiteral("device-1"));
            } },
        { "joinRoom",
            [stage](const QJsonObject &a, QJsonObject &r) {
                stage->joined = userOf(a);
                r["result"] = zusdkhost::joinRoom(a);
            } },
        { "reJoinRoom",
            [login](const QJsonObject &a, QJsonObject &r) {
                r["result"] = login->reJoinRoom(
                    QString::fromUtf8(QJsonDocument(a["user"].toObject()).toJson(QJsonDocument::Compact)));
            } },
        { "leaveRoom", [login](const QJsonObject &, QJsonObject &r) { r["result"] = login->leaveRoom(); } },
        { "logout", [login](const QJsonObject &, QJsonObject &r) { r["result"] = login->logout(); } },
        { "disConnect", [login](const QJsonObject &, QJsonObject &r) { r["result"] = login->disConnect(); } },
        { "getGroupList",
            [login](
                const QJsonObject &a, QJsonObject &r) { r["result"] = login->getGroupList(a["userId"].toString()); } },
        { "updateUserinfo",
            [users](
                const QJsonObject &a, QJsonObject &r) { r["result"] = users->updateUserinfo(roomOf(a), userOf(a)); } },
        { "updateSelfName",
            [users](const QJsonObject &a, QJsonObject &r) {
                r["result"] = users->updateSelfName(a["name"].toString(), QString());
            } },
        { "subscribe",
            [recorder](const QJsonObject &a, QJsonObject &r) {
                r["result"] = RpcDispatcher::subscribe(a["type"].toInt(), recorder, "onRpcResponse");
            } },
        { "sendUserRpc",
            [msgs](const QJsonObject &a, QJsonObject &r) {
                r["result"] = msgs->sendUserRpc(rpcOf(a), false, a["sendSelf"].toBool(true), a["save"].toInt());
            } },
        { "sendGroupRpc",
            [msgs](const QJsonObject &a, QJsonObject &r) {
                r["result"] = msgs->sendGroupRpc(
                    roomOf(a), rpcOf(a), false, false, a["storage"].toInt(), a["live"].toBool(true));
            } },
        { "getGroupRpcHistory",
            [msgs](const QJsonObject &a, QJsonObject &r) {
                QString requestId = a["requestId"].toString();
                r["result"] = msgs->getGroupRpcHistory(roomOf(a), a["type"].toInt(), qint64(a["from"].toDouble()),
                    qint64(a["to"].toDouble()), requestId, 0, a["count"].toInt(100));
                r["requestId"] = requestId;
            } },
        { "deleteGroupRpc",
            [msgs](const QJsonObject &a, QJsonObject &r) {
                r["result"] = msgs->deleteGroupRpc(roomOf(a), a["type"].toInt());
            } },
        { "sendGroupChatMsg",
            [msgs](const QJsonObject &a, QJsonObject &r) {
                const Sdk::Msg msg(UserSession::getInstance()->self().userId(), QString(), a["type"].toInt(1),
                    a["content"].toString());
                r["result"] = msgs->sendGroupChatMsg(roomOf(a), msg, a["sendSelf"].toBool(), a["save"].toInt(1));
            } },
        { "sendChatMsg", // a direct chat message to "to" (the session library has no call of its own)
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = rtc::Confera::getInstance()->sendChatMsg(a["to"].toString().toStdString(),
                    rtc::ChatType(a["type"].toInt(1)), a["content"].toString().toStdString(),
                    rtc::MsgUserSaveType(a["save"].toInt()), std::string(), false);
            } },
        { "getGroupMsgHistory",
            [msgs](const QJsonObject &a, QJsonObject &r) {
                QString requestId = a["requestId"].toString();
                r["result"] = msgs->getGroupMsgHistory(roomOf(a), 0, qint64(a["from"].toDouble()),
                    qint64(a["to"].toDouble()), a["count"].toInt(100), requestId, 0);
                r["requestId"] = requestId;
            } },
        { "sendBoardData",
            [msgs](const QJsonObject &a, QJsonObject &r) {
                const QByteArray bytes = QByteArray::fromBase64(a["bytes"].toString().toLatin1());
                r["result"] = msgs->sendBoardData(roomOf(a), a["type"].toInt(1), bytes, true, false, 0, true);
            } },
        { "state",
            [login, users](const QJsonObject &a, QJsonObject &r) {
                r["roomId"] = login->roomId();
                r["loginId"] = login->loginId();
                r["self"] = userJson(users->self());
                QJsonArray list;
                for (const Sdk::User &user : users->getUserList())
                    list.append(userJson(user));
                r["users"] = list;
                r["isMasterSender"] = users->isMasterSender(a["senderId"].toString());
            } },
        // The teacher's acts on a member: {userId, on (default true)}.
        { "authorize",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = zusdkhost::grantDrawRight(a["userId"].toString(), a["on"].toBool(true));
            } },
        { "stage",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = zusdkhost::stageMember(a["userId"].toString(), a["on"].toBool(true));
            } },
        { "stageReply",
            [stage](const QJsonObject &a, QJsonObject &r) {
                stage->enabled = a["on"].toBool(true);
                r["result"] = stage->enabled;
            } },
        // Publishing: "source" 1 takes pushed frames (pushFrame), 0 the engine's synthetic camera.
        { "startPublish",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = rtc::Confera::getInstance()->startPublish(
                    LoginSession::getInstance()->roomId().toStdString(), profileOf(a), a["index"].toInt());
            } },
        { "stopPublish",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"]
                    = rtc::Confera::getInstance()->stopPublish(LoginSession::getInstance()->roomId().toStdString(),
                        a["index"].toInt(), static_cast<rtc::MediaType>(a["types"].toInt()));
            } },
        { "pushFrame", pushFrame },
        { "quit", [](const QJsonObject &, QJsonObject &) { QCoreApplication::quit(); } },
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("zusdkhost"));
    RpcDispatcher::init();
    RpcRecorder recorder;
    StageResponder stage;
    RpcDispatcher::subscribe(3, &stage, "onRpcResponse");
    zusdkhost::SignalRelay relay;
    relay.relay(LoginSession::getInstance(), QStringLiteral("LoginSession"));
    relay.relay(UserSession::getInstance(), QStringLiteral("UserSession"));
    relay.relay(MsgSession::getInstance(), QStringLiteral("MsgSession"));
    relay.relay(ZuSdk::MediaSession::getInstance(), QStringLiteral("MediaSession"));
    const std::map<QString, Command> table = commands(&recorder, &stage);
    auto run = [&table](const QByteArray &text) {
        QJsonObject reply { { "event", "reply" } };
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        if (!doc.isObject()) {
            reply["error"] = "not a JSON object";
            emitLine(reply);
            return;
        }
        const QString name = doc.object()["cmd"].toString();
        reply["cmd"] = name;
        const auto command = table.find(name);
        if (command == table.end())
            reply["error"] = "unknown command";
        else
            command->second(doc.object(), reply);
        emitLine(reply);
    };
    readStdinLines(app, run);
    app.exec();
    // Confera's pools still run: leave without static destruction under them.
    std::fflush(stdout);
    _exit(0);
}

#include "main.moc"
