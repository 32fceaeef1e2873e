#pragma once

// Room calls, chat and board data. GUI thread, except sendBoardData, which any thread may call.
// A room call of type T travels as Confera's message type T. int results: 0 accepted, -1 refused.

#include "sdkmsg.h"
#include "sdkrpc.h"
#include "zusdk_global.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace ZuSdk {
class SdkBridge;
}

class ZUSDK_EXPORT MsgSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kOrderWaitMs = 5000;

    static MsgSession *getInstance();
    ~MsgSession() override;

    // To rpc.receiver(); sendSelf also reaches this user's other logins.
    int sendUserRpc(const Sdk::Rpc &rpc, bool binary, bool sendSelf, int save);
    // Storage 0 keeps nothing, 3 keeps the newest call of the type in the room; live false stores
    // without delivering. Own group calls always come back to the sender; the fourth argument is
    // not used.
    // Group calls and deletes of kept calls reach the room in the order they were made, although a
    // delete travels on another connection: a delete waits until the gateway acknowledged the calls
    // before it, and calls after a delete wait for its answer (each wait at most kOrderWaitMs).
    int sendGroupRpc(const QString &roomId, const Sdk::Rpc &rpc, bool binary, bool unused, int storage, bool live);
    // An empty requestId is filled with a new id before the query; the answer carries it.
    int getGroupRpcHistory(
        const QString &roomId, int type, qint64 from, qint64 to, QString &requestId, int devType, int count);
    int deleteGroupRpc(const QString &roomId, int type);
    int sendGroupChatMsg(const QString &roomId, const Sdk::Msg &msg, bool sendSelf, int save);
    // type 0 asks for every chat kind; records strictly after from, up to to (0: no end), count per page.
    int getGroupMsgHistory(
        const QString &roomId, int type, qint64 from, qint64 to, int count, QString &requestId, int devType);
    // Board data: the bytes unchanged to the room's other members (sendSelf as the caller asks).
    int sendBoardData(
        const QString &roomId, int type, const QByteArray &data, bool binary, bool sendSelf, int save, bool live);
    // A command to the classroom device of the current room over MQTT (devicetopics.h); held until the
    // link is connected. -1 without a device link or for a type or action that names no topic.
    int senMqttCmd(const QString &type, const QString &action, const QByteArray &json);

signals:
    void groupRpcHistory(const RpcMsgHistory &history);
    void groupChatMsgHistory(const ChatMsgHistory &history);
    void chatMsg(const Sdk::Msg &msg);
    void roomChatMsg(const QString &roomId, const Sdk::Msg &msg);
    // Emitted on the thread that received the data (direct): the board data as Sdk::Rpc::binary.
    void groupPaintRpc(const Sdk::Rpc &rpc);
    void mqttCmd(const QString &type, const QString &action, const QByteArray &json);

private:
    friend class ZuSdk::SdkBridge;
    MsgSession();
    // From the bridge, on the GUI thread.
    void groupCallAcknowledged();
    void deleteAnswered();
    void pumpOrdered();

    std::unique_ptr<class MsgSessionOrder> const d;
};
