#pragma once
// The non-visual side of the member window: keeps the member list in step with the session library,
// turns the teacher's row actions into room calls (1 camera, 2 microphone, 3 stage, 4 authorisation,
// 5 removal, 6 mute-all), routes stage requests, keeps the students' right to unmute themselves
// (call 28, from the room's master only), reads the classroom device's answers for the current room,
// announces arrivals and departures to the teacher, and caches members' head pictures. GUI thread,
// except the picture worker.

#include "sdkmsg.h"
#include "sdkuser.h"

#include <QObject>

class ImageSaveThread;
class MemberModel;
class MemberSortProxyModel;

class ZuMemberControl : public QObject
{
    Q_OBJECT
public:
    explicit ZuMemberControl(QObject *parent = nullptr);
    ~ZuMemberControl() override;

    // Set once, before any session signal matters; not owned.
    void setProxyModel(MemberSortProxyModel *proxy);
    ImageSaveThread *imageSaver() const { return m_imageSaver; }

    void openSelfVideo();
    void openSelfAudio();
    void disableVideo(const Sdk::User &user);
    void disableAudio(const Sdk::User &user);
    void authorizeUser(const Sdk::User &user);
    void stageUser(const Sdk::User &user);
    void kickUser(const Sdk::User &user);
    void muteAll(bool mute);

    // Starts the download of the member's picture unless it is cached, has no address or its address
    // is not an http(s) address on the platform's or a resource service's host; at most 2 MiB within 30 s.
    void cacheHeadImage(const Sdk::User &user);

public slots:
    void onRpcResponse(const Sdk::Rpc &rpc);

signals:
    void joined();
    void countChanged(int count);
    void handUser(bool hand);
    void notifyMsg(const QString &msg);
    void roomAudioChanged(bool open);
    void errorString(const QString &msg);
    void allowMuteChanged(bool allow);

private:
    MemberModel *model() const;
    void onJoinRoomResult(const QString &roomId, bool ok, const QString &message);
    void onGroupRpcHistory(const RpcMsgHistory &history);
    void onMqttCmd(const QString &cmd, const QString &action, const QByteArray &json);
    void onUserList(const QList<Sdk::User> &users);
    void onUserIn(const Sdk::User &user);
    void onUserOut(const Sdk::User &user);
    void onUserUpdate(const Sdk::User &user);
    void onSelfChanged();
    void applyKeptAllow();
    bool noticeFor(const Sdk::User &user) const;
    void sendUserCall(int type, const Sdk::User &user, const QString &key, bool value);

    MemberSortProxyModel *m_proxy = nullptr;
    ImageSaveThread *m_imageSaver = nullptr;
    QString m_requestId;
    Sdk::Rpc m_keptAllow; // a kept call 28 whose sender was not listed as the master yet
};
