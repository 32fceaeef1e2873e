// The board test host: one room member per process (the session library, the media engine and the
// board transport are one per process). Commands arrive on standard input, one JSON object per line
// ({"cmd": name, ...arguments}); each is answered with one line {"event":"reply","cmd":name, ...}.
// The login and message signals of the session library are written as {"event":"signal", ...} lines
// (tests/peers/zusdkhost/signalrelay.h); every batch that RemoteSession::receiveData delivers is written
// as {"event":"signal","name":"batch","gui":bool,"sender":..,"bytes":base64,"decoded":bool,"senderId":..,
// "actions":[{"actiontype","boardId","page","vwidth","vheight","time","messageid", "case",
// "payload" (the receiving rule's object) or "data"}]}.
// Commands: network {connected}, setProperty {name, value}, initSdk {host, port}, startConnect,
// login {uuid, name}, joinRoom {roomId, user, courseName, teacher} (zusdkhost/clientroom.h), queue
// {actions: [{boardId, type, json, item, page, vwidth, vheight, messageId}]} (all appended in one go), sendRaw {type, bytes} (board data of any
// type straight through the session library), senderId, updateUserinfo {user}, sendGroupRpc {type, data: object}
// (a room call to everybody, unsaved), authorize {userId, on (default true)} (the teacher gives or takes a
// member's drawing right as its member window does), quit, and the board
// commands of boardcommands.h. Warnings and worse are also written as {"event":"signal","name":"log",
// "text":..} lines. The view is offscreen unless QT_QPA_PLATFORM says otherwise. The host ends at the end
// of its input.
#include "boardcommands.h"
#include "signalrelay.h"
#include "clientroom.h"

#include "remotesession.h"
#include "stdinlines.h"
#include "zuactionconverter.h"
#include "zuboard.pb.h"
#include "zuremoteadaptor.h"

#include "loginsession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "sdksession.h"
#include "usersession.h"

#include "rtcnetworkdevicenotify.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using boardhost::Command;
using zusdkhost::emitLine;

void logLine(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type != QtDebugMsg && type != QtInfoMsg)
        emitLine({ { "event", "signal" }, { "session", "log" }, { "name", "log" }, { "text", text } });
}

QJsonObject actionJson(const zuboard::OneAction &action)
{
    QJsonObject out { { "actiontype", int(action.actiontype()) },
        { "boardId", QString::fromStdString(action.boardid()) }, { "page", action.page() },
        { "vwidth", action.vwidth() }, { "vheight", action.vheight() }, { "time", QString::number(action.time()) },
        { "messageid", QString::fromStdString(action.messageid()) } };
    const google::protobuf::FieldDescriptor *member
        = action.GetReflection()->GetOneofFieldDescriptor(action, zuboard::OneAction::descriptor()->oneof_decl(0));
    if (!member)
        return out;
    out["case"] = QString::fromStdString(member->name());
    if (member->type() == google::protobuf::FieldDescriptor::TYPE_MESSAGE)
        out["payload"] = ZuActionConverter::toJson(action.GetReflection()->GetMessage(action, member));
    else
        out["data"] = QString::fromStdString(action.data());
    return out;
}

void writeBatch(const QByteArray &bytes, const QString &sender)
{
    QJsonObject line { { "event", "signal" }, { "session", "RemoteSession" }, { "name", "batch" },
        { "gui", QThread::currentThread() == QCoreApplication::instance()->thread() }, { "sender", sender },
        { "bytes", QString::fromLatin1(bytes.toBase64()) } };
    zuboard::Actions batch;
    line["decoded"] = batch.ParseFromString(bytes.toStdString());
    line["senderId"] = QString::fromStdString(batch.senderid());
    QJsonArray actions;
    for (const zuboard::OneAction &action : batch.data())
        actions.append(actionJson(action));
    line["actions"] = actions;
    emitLine(line);
}

void queue(const QJsonArray &actions)
{
    ZuRemoteAdaptor *adaptor = RemoteSession::getInstance()->adaptor();
    for (const QJsonValue &value : actions) {
        const QJsonObject a = value.toObject();
        adaptor->appendAction(QUuid(a["item"].toString()), a["type"].toInt(), a["json"].toObject(),
            a["boardId"].toString(), a["page"].toInt(1), a["vwidth"].toInt(1920), a["vheight"].toInt(1080),
            a["messageId"].toString());
    }
}

std::map<QString, Command> commands()
{
    LoginSession *login = LoginSession::getInstance();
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
                r["result"] = login->login(a["uuid"].toString(), a["name"].toString(), QStringLiteral("device-1"));
            } },
        { "joinRoom", [](const QJsonObject &a, QJsonObject &r) { r["result"] = zusdkhost::joinRoom(a); } },
        { "queue", [](const QJsonObject &a, QJsonObject &) { queue(a["actions"].toArray()); } },
        { "sendRaw",
            [login](const QJsonObject &a, QJsonObject &r) {
                r["result"] = MsgSession::getInstance()->sendBoardData(login->roomId(), a["type"].toInt(),
                    QByteArray::fromBase64(a["bytes"].toString().toLatin1()), true, false, 0, true);
            } },
        { "senderId",
            [](const QJsonObject &, QJsonObject &r) {
                r["senderId"] = RemoteSession::getInstance()->adaptor()->senderId();
            } },
        { "updateUserinfo",
            [login](const QJsonObject &a, QJsonObject &r) {
                r["result"] = UserSession::getInstance()->updateUserinfo(
                    login->roomId(), Sdk::User::fromVariantMap(a["user"].toObject().toVariantMap()));
            } },
        { "sendGroupRpc",
            [login](const QJsonObject &a, QJsonObject &r) {
                Sdk::Rpc rpc(a["type"].toInt(), UserSession::getInstance()->self().userId(), QString());
                rpc.setData(QString::fromUtf8(QJsonDocument(a["data"].toObject()).toJson(QJsonDocument::Compact)));
                r["result"] = MsgSession::getInstance()->sendGroupRpc(login->roomId(), rpc, false, false, 0, true);
            } },
        { "authorize",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = zusdkhost::grantDrawRight(a["userId"].toString(), a["on"].toBool(true));
            } },
        { "quit", [](const QJsonObject &, QJsonObject &) { QCoreApplication::quit(); } },
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QApplication app(argc, argv);
        qInstallMessageHandler(logLine);
        app.setApplicationName(QStringLiteral("boardhost"));
        RpcDispatcher::init();
        zusdkhost::SignalRelay relay;
        relay.relay(LoginSession::getInstance(), QStringLiteral("LoginSession"));
        relay.relay(MsgSession::getInstance(), QStringLiteral("MsgSession"));
        relay.relay(UserSession::getInstance(), QStringLiteral("UserSession"));
        // As a board's constructor does: the transport starts with the first board.
        QObject::connect(RemoteSession::getInstance(), &RemoteSession::receiveData, &app, &writeBatch);
        std::map<QString, Command> table = commands();
        boardhost::addBoardCommands(table);
        auto run = [&table](const QByteArray &text) {
            QJsonObject reply { { "event", "reply" } };
            const QJsonDocument doc = QJsonDocument::fromJson(text);
            const QString name = doc.object()["cmd"].toString();
            reply["cmd"] = name;
            const auto command = table.find(name);
            if (!doc.isObject() || command == table.end())
                reply["error"] = "unknown command";
            else
                command->second(doc.object(), reply);
            emitLine(reply);
        };
        readStdinLines(app, run);
        app.exec();
    } // the application's post routines stop the board sender thread here, while it may be sending
    // Confera's timer threads still run and never let Poco's thread pool finish at static destruction:
    // leave without it, as the session library's host does.
    std::fflush(stdout);
    _exit(0);
}
