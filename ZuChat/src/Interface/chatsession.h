#pragma once
// The room chat's link between the chat page and the room. Published to the page as "zu": the page
// calls the public slots; the host calls the page only through deliver() and deliverArguments(),
// which the web bridge connects to the page's own functions, so texts reach the page as data.
// Messages are sent as group chat messages; stored messages are read in pages of 100 after the page
// has loaded, and live room messages wait until the history is complete. Chat permission travels as
// the kept room call 7, which counts only from the room's master. GUI thread; the page's slots may be
// entered from the bridge and queue their work.

#include "sdkmsg.h"
#include "sdkrpc.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QTimer;

class ChatSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHistoryPage = 100;
    static constexpr int kUnreadTickMs = 500;
    static constexpr int kChatPermissionCall = 7;

    explicit ChatSession(QObject *parent = nullptr);
    ~ChatSession() override;

    void getChatHistory(qint64 from, qint64 to);
    void getChatStatus();
    void zuChatReceive(const Sdk::Msg &msg);
    QString userInfoJson() const;
    static QString permissionJson(bool allowed);
    void setChatHidden(bool closed);

    bool isLoaded() const { return m_loaded; }
    int unreadCount() const { return m_unread; }
    qint64 loadTimeMs() const { return m_loadTimeMs; }

signals:
    void joinRoom();
    void msgCount(int count);
    void finished();
    void chatMsg(const QString &msg);
    void chatHistory(const QString &msg, bool loaded);
    void roomChat(bool roomChat);
    // Host-to-page calls: window[function](argument) and window[function](...arguments).
    void deliver(const QString &function, const QString &argument);
    void deliverArguments(const QString &function, const QVariantList &arguments);

public slots:
    void zuLoadFinished();
    void zuChatAction(const QVariant &json);
    void zuChatSpeakType(const QVariant &permission);
    void zuInputFocusChanged(const QVariant &focus);

private slots:
    void onRpcResponse(const Sdk::Rpc &rpc);

private:
    void loadFinished();
    void sendChat(const QString &json);
    void sendPermission(const QString &json);
    void onJoinRoomResult(const QString &roomId, bool ok, const QString &msg);
    void onRoomChatMsg(const QString &roomId, const Sdk::Msg &msg);
    void onChatMsg(const Sdk::Msg &msg);
    void onChatHistory(const ChatMsgHistory &history);
    void onRpcHistory(const RpcMsgHistory &history);
    void applyKeptPermission();
    void historyComplete();
    void setRoomChat(bool allowed);
    bool isBanned(const Sdk::Msg &msg) const;
    void countUnread();
    void publishUnread();

    QTimer *m_unreadTimer;
    int m_unread = 0;
    int m_lastPublished = 0; // per session: a new room's badge is not hidden by an old room's count
    bool m_loaded = false;
    bool m_historyComplete = false;
    bool m_chatClosed = true;
    qint64 m_loadTimeMs = 0;
    QString m_historyRequestId;
    QString m_statusRequestId;
    QList<Sdk::Msg> m_pending; // room messages that came while the history loaded
    QList<Sdk::Msg> m_pendingDirect; // direct messages that came before the page loaded
    Sdk::Rpc m_keptPermission; // a kept call 7 waiting for its sender to be listed
    bool m_roomChatAllowed = true; // the master's last word on the room's chat
};
