/*
 * Carries chat between the room's messaging sessions and the chat page as compact JSON. Once the
 * page reports that it has loaded, stored messages are fetched page by page; room messages
 * arriving meanwhile queue in m_pending and follow when historyComplete() runs. Chat permission
 * comes from a stored call or a live one, and both end in setRoomChat(), whose flag isBanned()
 * reads for each room message. A timer publishes the unread count, which setChatHidden() resets.
 */
#include "chatsession.h"

#include "loginsession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "usersession.h"
#include "zujson.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace {

QString roomId() { return LoginSession::getInstance()->roomId(); }

QString compact(const QJsonObject &object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

QJsonObject messageObject(const QString &name, const QString &type, const QString &id, const Sdk::Msg &msg)
{
    // JSON numbers are doubles; a millisecond time of about 1.7e12 is far below 2^53, so it stays
    // exact.
    return { { QStringLiteral("name"), name }, { QStringLiteral("type"), type }, { QStringLiteral("id"), id },
        { QStringLiteral("message"), msg.content() }, { QStringLiteral("createTime"), double(msg.time()) } };
}

// Role 1 becomes "0" for the page, and any other role becomes "1".
QString roleType(int role) { return role == 1 ? QStringLiteral("0") : QStringLiteral("1"); }

} // namespace

ChatSession::ChatSession(QObject *parent)
    : QObject(parent)
    , m_unreadTimer(new QTimer(this))
{
    m_unreadTimer->setInterval(kUnreadTickMs);
    connect(m_unreadTimer, &QTimer::timeout, this, &ChatSession::publishUnread);
    connect(LoginSession::getInstance(), &LoginSession::joinRoomResult, this, &ChatSession::onJoinRoomResult);
    MsgSession *msgs = MsgSession::getInstance();
    connect(msgs, &MsgSession::chatMsg, this, &ChatSession::onChatMsg);
    connect(msgs, &MsgSession::roomChatMsg, this, &ChatSession::onRoomChatMsg);
    connect(msgs, &MsgSession::groupChatMsgHistory, this, &ChatSession::onChatHistory);
    connect(msgs, &MsgSession::groupRpcHistory, this, &ChatSession::onRpcHistory);
    // A kept permission may name a master the member list has not reached yet.
    UserSession *users = UserSession::getInstance();
    connect(users, &UserSession::userList, this, &ChatSession::applyKeptPermission);
    connect(users, &UserSession::userIn, this, &ChatSession::applyKeptPermission);
    connect(users, &UserSession::userUpdate, this, &ChatSession::applyKeptPermission);
    RpcDispatcher::init();
    // The slot is named by a string, so renaming onRpcResponse without changing this line still
    // compiles, but live permission calls no longer arrive.
    RpcDispatcher::subscribe(kChatPermissionCall, this, "onRpcResponse");
}

ChatSession::~ChatSession() = default;

void ChatSession::getChatHistory(qint64 from, qint64 to)
{
    // onChatHistory() matches answers against the same m_historyRequestId that is handed over
    // here.
    const int result
        = MsgSession::getInstance()->getGroupMsgHistory(roomId(), 0, from, to, kHistoryPage, m_historyRequestId, 0);
    qDebug() << "getGroupMsgHistory" << from << to << result;
}

// The request reaches up to m_loadTimeMs, so loadFinished() sets that time before calling this.
void ChatSession::getChatStatus()
{
    m_statusRequestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString requestId = m_statusRequestId;
    const int result = MsgSession::getInstance()->getGroupRpcHistory(
        roomId(), kChatPermissionCall, 0, m_loadTimeMs, requestId, 0, kHistoryPage);
    qDebug() << "getGroupRpcHistory chat" << result;
}

void ChatSession::zuChatReceive(const Sdk::Msg &msg)
{
    // Role and id come from the member list, name and text from the message itself.
    const Sdk::User sender = UserSession::getInstance()->getUserById(msg.senderId());
    emit chatMsg(compact(messageObject(msg.senderName(), roleType(sender.role), sender.userId(), msg)));
}

QString ChatSession::userInfoJson() const
{
    const Sdk::User &self = UserSession::getInstance()->self();
    return compact({ { QStringLiteral("name"), self.userName() }, { QStringLiteral("id"), self.userId() },
        { QStringLiteral("type"), roleType(self.role) } });
}

QString ChatSession::permissionJson(bool allowed)
{
    // "1" allows and "2" forbids; sendPermission() reads the same key from the page.
    return compact({ { QStringLiteral("permission"), allowed ? QStringLiteral("1") : QStringLiteral("2") } });
}

void ChatSession::setChatHidden(bool closed)
{
    // While the chat is closed, room messages raise the unread count; closing and opening both
    // start it again at zero.
    m_chatClosed = closed;
    m_unread = 0;
    // Opening hides the badge: the count starts again from nothing, or a new count equal to the one
    // shown before (open and closed within a tick) would never reach the badge.
    m_lastPublished = 0;
}

void ChatSession::zuLoadFinished()
{
    // Queued, so the work runs from this object's event loop and not inside the page's call.
    QMetaObject::invokeMethod(this, &ChatSession::loadFinished, Qt::QueuedConnection);
}

void ChatSession::zuChatAction(const QVariant &json)
{
    // The text is taken out before queueing, so the lambda holds its own copy and does not depend
    // on the caller's argument.
    const QString text = json.toString();
    QMetaObject::invokeMethod(this, [this, text] { sendChat(text); }, Qt::QueuedConnection);
}

void ChatSession::zuChatSpeakType(const QVariant &permission)
{
    const QString text = permission.toString();
    QMetaObject::invokeMethod(this, [this, text] { sendPermission(text); }, Qt::QueuedConnection);
}

void ChatSession::zuInputFocusChanged(const QVariant &) {}

void ChatSession::loadFinished()
{
    // One load counts per session; a second report would otherwise request the whole history
    // again.
    if (m_loaded)
        return;
    // Set before finished() goes out, whose receivers start calling the page. The load time below
    // must be taken before the two requests: it bounds both, and historyComplete() uses it to tell
    // stored messages from live ones.
    m_loaded = true;
    m_historyComplete = false;
    emit finished();
    m_loadTimeMs = QDateTime::currentMSecsSinceEpoch();
    getChatHistory(0, m_loadTimeMs);
    getChatStatus();
    m_unreadTimer->start();
}

void ChatSession::sendChat(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "parse chat msg error" << error.error << error.errorString();
        return;
    }
    const QString text = document.object().value(QStringLiteral("message")).toString();
    const Sdk::Msg msg(UserSession::getInstance()->self().userId(), QString(), 1, text);
    const int result = MsgSession::getInstance()->sendGroupChatMsg(roomId(), msg, false, 1);
    qDebug() << "sendGroupChatMsg" << result;
}

void ChatSession::sendPermission(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "parse chat permission error" << error.error << error.errorString();
        return;
    }
    UserSession *users = UserSession::getInstance();
    // The room's permission is the master's to set; a student's page cannot change it for everyone.
    if (!users->isMaster()) {
        qDebug() << "chat permission is set by the master only";
        return;
    }
    Sdk::Rpc rpc(kChatPermissionCall, users->self().userId(), QString());
    const QJsonValue value = document.object().value(QStringLiteral("permission"));
    // Only the string "1" allows: "2", the number 1 and a missing key all send false.
    rpc.append(QStringLiteral("room_chat"), value.isString() && value.toString() == QLatin1String("1"));
    const int result = MsgSession::getInstance()->sendGroupRpc(roomId(), rpc, false, false, 3, true);
    qDebug() << "sendGroupRpc chat permission" << result;
}

void ChatSession::onJoinRoomResult(const QString &, bool ok, const QString &)
{
    if (ok)
        emit joinRoom();
}

// While the master forbids the room's chat, only the master speaks; a member's own client holding
// back is no check. The sender is the transport's.
bool ChatSession::isBanned(const Sdk::Msg &msg) const
{
    if (m_roomChatAllowed || UserSession::getInstance()->isMasterSender(msg.senderId()))
        return false;
    qInfo() << "room chat dropped: the master forbids chat;" << msg.senderId();
    return true;
}

void ChatSession::setRoomChat(bool allowed)
{
    m_roomChatAllowed = allowed;
    emit roomChat(allowed);
}

void ChatSession::onRoomChatMsg(const QString &, const Sdk::Msg &msg)
{
    if (isBanned(msg))
        return;
    // Room messages also wait here before the page has loaded, because m_historyComplete starts as
    // false.
    if (!m_historyComplete) {
        m_pending << msg;
        return;
    }
    if (m_chatClosed)
        ++m_unread;
    zuChatReceive(msg);
}

void ChatSession::onChatMsg(const Sdk::Msg &msg)
{
    // Counted on arrival, queued or not, so historyComplete() does not count direct messages
    // again.
    ++m_unread;
    if (!m_loaded) { // a page that is not there yet would lose it
        m_pendingDirect << msg;
        return;
    }
    zuChatReceive(msg);
}

void ChatSession::onChatHistory(const ChatMsgHistory &history)
{
    // Another chat session's answer (a second window in the process) is not ours.
    if (!m_loaded || m_historyComplete || history.requestId != m_historyRequestId)
        return;
    // A failed request ends the history as well; otherwise the queued messages would wait for
    // good.
    if (history.code != 0) {
        historyComplete();
        return;
    }
    QJsonArray page;
    for (const Sdk::Msg &msg : history.list)
        page.append(messageObject(msg.senderName(), QStringLiteral("1"), msg.senderId(), msg));
    // A full page may have more behind it: 100 messages lead to another request, while 37 or none
    // end the loading.
    const bool last = history.list.size() != kHistoryPage;
    emit chatHistory(QString::fromUtf8(QJsonDocument(page).toJson(QJsonDocument::Compact)), last);
    if (!last) {
        // The next page starts at the time of this page's last entry. The list holds 100 entries
        // here, so last() is valid.
        getChatHistory(history.list.last().time(), m_loadTimeMs);
        return;
    }
    historyComplete();
}

void ChatSession::historyComplete()
{
    // Raised before the queues are emptied, so room messages arriving from now on go straight to
    // the page.
    m_historyComplete = true;
    // Taking the list out first keeps the loop unaffected by anything added while a message is
    // being delivered.
    const QList<Sdk::Msg> pending = std::exchange(m_pending, {});
    for (const Sdk::Msg &msg : pending) {
        // With a load time of 5000, a message stamped 5000 is skipped and one stamped 5001 is
        // shown.
        if (msg.time() <= m_loadTimeMs || isBanned(msg))
            continue; // the history covered it, or it came before the master's ban was known
        if (m_chatClosed)
            ++m_unread;
        zuChatReceive(msg);
    }
    const QList<Sdk::Msg> direct = std::exchange(m_pendingDirect, {});
    for (const Sdk::Msg &msg : direct)
        zuChatReceive(msg);
}

void ChatSession::onRpcHistory(const RpcMsgHistory &history)
{
    // Only the first entry of the answer is used, so the list must not be empty when first() is
    // called.
    if (history.code != 0 || history.list.isEmpty() || history.list.first().type() != kChatPermissionCall)
        return;
    m_keptPermission = history.list.first();
    applyKeptPermission();
}

void ChatSession::applyKeptPermission()
{
    if (m_keptPermission.type() != kChatPermissionCall
        || !UserSession::getInstance()->isMasterSender(m_keptPermission.sender()))
        return;
    const bool allowed = m_keptPermission.value(QStringLiteral("room_chat")).toBool();
    // Cleared so that the stored value is applied once; left in place, a later member list signal
    // would put it back over a newer live call.
    m_keptPermission = Sdk::Rpc();
    setRoomChat(allowed);
}

void ChatSession::onRpcResponse(const Sdk::Rpc &rpc)
{
    UserSession *users = UserSession::getInstance();
    // Calls from this user are ignored, as are those from anyone but the master.
    if (rpc.type() != kChatPermissionCall || rpc.sender() == users->self().userId()
        || !users->isMasterSender(rpc.sender()))
        return;
    setRoomChat(rpc.value(QStringLiteral("room_chat")).toBool());
}

void ChatSession::publishUnread()
{
    // Ten messages within one 500 ms tick give one signal, and a tick without a change gives none.
    // Because setChatHidden() zeroes both numbers together, a reset sends no signal, and the
    // receiver has to clear its own display.
    if (m_unread == m_lastPublished)
        return;
    m_lastPublished = m_unread;
    emit msgCount(m_unread);
}
