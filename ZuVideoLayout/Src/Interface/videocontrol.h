#pragma once

// The classroom video layout's model: which users' tiles are shown (the room's master and the members
// on stage), the teacher's stage requests and their confirmation, which camera stream of a member is
// played, the frames handed on to the tiles, and the layout and tile geometry that the teacher repeats
// on every member's screen (room calls 11 and 17, kept in the room's history).
//
// One object per process. Everything runs on the GUI thread except the two frame handlers, which run
// on the thread that delivers the frame and emit dataChanged and secondYuv from there (receivers on
// the GUI thread get them queued). Room calls 3, 11 and 17 are applied only when the transport sender
// is the room's master; only the master's client sends 11 and 17.

#include "zuvideostagecontrol.h"

#include "sdkmsg.h"
#include "sdkrpc.h"
#include "sdkuser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

class QTimer;

namespace rtc {
class Confera;
}

class VideoControl : public ZuVideoStageControl
{
    Q_OBJECT
public:
    // The camera stream chosen for a member: big is media type 2, small media type 16.
    enum StreamType { Big = 1, Small = 2 };
    Q_ENUM(StreamType)
    // The "type" of call 11: 2 the strip arrow, 3 a layout chosen (history is always applied as 3).
    enum LayoutAction { LayoutPicked = 1, LayoutArrow = 2, LayoutChosen = 3 };
    Q_ENUM(LayoutAction)
    // Tile change codes of call 17.
    enum VideoAction { VideoMoved = 1, VideoResized = 2, VideoBack = 3, VideoRaised = 4, VideoOut = 5 };

    static constexpr int kStageLimit = 6;
    static constexpr int kBigStreamWidth = 640;
    static constexpr int kHistoryCount = 100;
    static constexpr int kDefaultStageConfirmMs = 10000;

    static VideoControl *getInstance();
    ~VideoControl() override;

    // The room is left: streams stopped, tiles released, pending stages dropped, and on the master's
    // client the kept tile geometry (call 17) deleted.
    void clear();

    void autoStage(const Sdk::User &user, bool enabled, bool notifyFull);
    void startPlayStream(const QString &userId, int index, int type) override;
    void stopPlayStream(const QString &userId, int index, int type, bool keep);
    void switchPlayStream(const QString &userId, StreamType from, StreamType to);

    // Layout and tile geometry (calls 11 and 17).
    void sendLayoutRpc(int layout, bool hideVideo, int type);
    void changeVideo(int action, const QString &userId, int parentWidth, int parentHeight, int x, int y, int width,
        int height, int z);
    void sendVideoRpc(const QJsonObject &currData);
    void sendSnapshotRpc();
    void parseLayoutRpc(const Sdk::Rpc &rpc, bool fromHistory);
    void parseVideoRpc(const QJsonObject &entry, bool fromHistory);

    QList<Sdk::User> shownUsers() const { return m_users; }
    bool isShown(const QString &userId) const;
    bool isStagePending(const QString &userId) const { return m_pendingStage.contains(userId); }
    // 0 when the user has no camera stream started by this object.
    int streamKind(const QString &userId) const;
    QMap<QString, QJsonObject> tileGeometry() const { return m_geometry; }

    // Test hooks: the stage confirmation time and the play retry delay (defaults above).
    int stageConfirmMs() const { return m_stageConfirmMs; }
    void setTimingsForTest(int stageConfirmMs, int playRetryMs);

signals:
    void layoutChanged(int type, bool hideVideo, VideoControl::LayoutAction action);
    void videoChanged(
        const QString &id, int action, int parentWidth, int parentHeight, int x, int y, int width, int height, int z);

public slots:
    void onRpcResponse(const Sdk::Rpc &rpc);

protected:
    bool event(QEvent *event) override;
    int playedKind(const QString &userId) const override;
    void forgetPlayed(const QString &userId) override;
    void frameDropped(int type, int expected) const override;

private:
    VideoControl();

    void onUserIn(const Sdk::User &user);
    void updateUser(const Sdk::User &user);
    void removeUser(const Sdk::User &user, bool abnormal);
    void onUserList(const QList<Sdk::User> &users);
    void onSelfChanged();
    void onSignalDisconnect();
    void onGroupRpcHistory(const RpcMsgHistory &history);
    void onStreamCreate(const QString &roomId, const QString &userId, int index, int type);
    void onStreamDestroy(const QString &userId, int index, int type);
    void onStartPlayResult(bool ok, const QString &userId, int index, int type);
    void onStageExpired(QTimer *timer);
    void onStageCall(const Sdk::Rpc &rpc);
    void showOwnStage();
    void readHistory();

    void showUser(const Sdk::User &user);
    void playAnnounced(const QString &userId);
    void refreshUser(const Sdk::User &user);
    void hideUser(const Sdk::User &user);
    void showOrRefresh(const Sdk::User &user);
    void setStreamKind(const QString &userId, StreamType kind);
    void storeEntry(const QString &userId, const QJsonObject &entry);
    void switchAllToSmall();
    bool fromMaster(const Sdk::Rpc &rpc) const;
    QJsonArray snapshot() const;
    void sendGeometry(const QJsonObject &payload, bool live);

    QList<Sdk::User> m_users;
    bool m_rebuild = false;
    QMap<QString, QJsonObject> m_geometry;
    QString m_geometryRequestId;
    QString m_layoutRequestId;
    QStringList m_smallUsers;
    QStringList m_bigUsers;
    QStringList m_audioUsers; // announced microphones (index 0)
    QSet<QString> m_audioPlaying; // microphones started and not stopped since
    QMap<QString, StreamType> m_streamKind; // written under m_lock, read by the frame handlers
    QMap<QString, QTimer *> m_pendingStage;
    int m_stageConfirmMs = kDefaultStageConfirmMs;
};

Q_DECLARE_METATYPE(VideoControl::LayoutAction)
