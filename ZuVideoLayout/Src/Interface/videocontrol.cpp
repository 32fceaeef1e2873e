/*
 * Turns session, media and room call events into the list of shown tiles and the choice of streams
 * to play. The constructor wires the sources to the handlers; these keep m_users in step and emit
 * userAdd, userUpdate and userRemove for the tiles. Stream announcements are remembered per
 * member, so playAnnounced can start them when a tile appears later. The stream kind records which
 * camera stream is wanted, and onStartPlayResult uses it to stop the other one. Session and media
 * handlers do nothing while m_active is false, which clear() sets before it releases anything.
 */
#include "videocontrol.h"

#include "loginsession.h"
#include "mediasession.h"
#include "messagedispatcher.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "stagecall.h"
#include "usersession.h"
#include "zuhallmaincontrol.h"
#include "zuroommaincontrol.h"
#include "zusettingscontrol.h"

#include "confera.h"
#include "zujson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QTimer>

using ZuSdk::MediaSession;

namespace {

UserSession *users() { return UserSession::getInstance(); }
MsgSession *messages() { return MsgSession::getInstance(); }

} // namespace

// Built on the first call and tied, as a QObject, to the thread making it, so that call belongs on
// the GUI thread.
VideoControl *VideoControl::getInstance()
{
    static VideoControl instance;
    return &instance;
}

VideoControl::VideoControl()
{
    // layoutChanged carries this enum, and Qt can queue a signal to another thread only if its
    // argument types are registered by name.
    qRegisterMetaType<VideoControl::LayoutAction>("VideoControl::LayoutAction");
    UserSession *u = users();
    connect(u, &UserSession::userIn, this, &VideoControl::onUserIn);
    connect(u, &UserSession::userUpdate, this, &VideoControl::updateUser);
    // Both ways of leaving share one handler; the flag decides whether the own tile goes too when
    // it is the master who left.
    connect(u, &UserSession::userOut, this, [this](const Sdk::User &user) { removeUser(user, false); });
    connect(u, &UserSession::userAbnormal, this, [this](const Sdk::User &user) { removeUser(user, true); });
    connect(u, &UserSession::userList, this, &VideoControl::onUserList);
    connect(u, &UserSession::selfChanged, this, &VideoControl::onSelfChanged);
    connect(u, &UserSession::signalDisconnect, this, &VideoControl::onSignalDisconnect);
    connect(messages(), &MsgSession::groupRpcHistory, this, &VideoControl::onGroupRpcHistory);
    MediaSession *media = MediaSession::getInstance();
    connect(media, &MediaSession::streamCreate, this,
        [this](const QString &r, const QString &user, int index, MediaSession::MediaType type) {
            onStreamCreate(r, user, index, int(type));
        });
    connect(media, &MediaSession::streamDestroy, this,
        [this](const QString &, const QString &user, int index, MediaSession::MediaType type) {
            onStreamDestroy(user, index, int(type));
        });
    connect(media, &MediaSession::startPlayResult, this,
        [this](bool ok, const QString &, const QString &, const QString &user, int index,
            MediaSession::MediaType type) { onStartPlayResult(ok, user, index, int(type)); });
    connect(media, &MediaSession::reStartPlay, this,
        [this](const QString &r, const QString &user, int index, MediaSession::MediaType type) {
            onReStartPlay(r, user, index, int(type));
        });
    RpcDispatcher::init();
    // The slot is given by name as text, so renaming onRpcResponse would not be caught by the
    // compiler.
    for (int type : { 3, 1, 2, 11, 17 })
        RpcDispatcher::subscribe(type, this, "onRpcResponse");
    // These messages come back as custom events in event().
    GetMessageDispatcher()->Register(DEF_USER_STAGE_ON, this);
    syncSelfId();
}

VideoControl::~VideoControl() { GetMessageDispatcher()->UnRegister(DEF_USER_STAGE_ON, this); }

// A stage request already pending keeps the time its timer was started with.
void VideoControl::setTimingsForTest(int stageConfirmMs, int playRetryMs)
{
    m_stageConfirmMs = stageConfirmMs;
    m_playRetryMs = playRetryMs;
}

// Compares ids alone, for callers such as parseVideoRpc that have no user record.
bool VideoControl::isShown(const QString &userId) const
{
    for (const Sdk::User &user : m_users) {
        if (user.userId() == userId)
            return true;
    }
    return false;
}

int VideoControl::streamKind(const QString &userId) const
{
    QMutexLocker lock(&m_lock);
    return m_streamKind.value(userId, StreamType(0));
}

// The list is extended before the signal, so receivers already find the member in shownUsers(),
// and streams start after it, when directly connected receivers have made the tile. Duplicates are
// not checked here: callers ask m_users first.
void VideoControl::showUser(const Sdk::User &user)
{
    m_users.append(user);
    emit userAdd(user);
    playAnnounced(user.userId());
}

// A shown tile plays the member's current streams whatever came first, the announcement or the tile:
// streams stopped when the member was hidden are not announced again.
void VideoControl::playAnnounced(const QString &userId)
{
    // startPlayStream refuses the own user, so without this return a kind could be recorded for a
    // stream that was never started.
    if (isSelf(userId))
        return;
    // A kind other than 0 means a camera stream is already chosen. If both are announced, the
    // small one is taken.
    if (streamKind(userId) == 0) {
        if (m_smallUsers.contains(userId)) {
            setStreamKind(userId, Small);
            startPlayStream(userId, 0, kSmallVideo);
        } else if (m_bigUsers.contains(userId)) {
            setStreamKind(userId, Big);
            startPlayStream(userId, 0, kVideo);
        }
    }
    // m_audioPlaying prevents a second start of the microphone, as the stream kind does for the
    // camera.
    if (m_audioUsers.contains(userId) && !m_audioPlaying.contains(userId))
        startPlayStream(userId, 0, kAudio);
}

void VideoControl::refreshUser(const Sdk::User &user) { emit userUpdate(user); }

// The member leaves the list before the signal, so receivers no longer find it there. Streams are
// not stopped here; that is up to the caller.
void VideoControl::hideUser(const Sdk::User &user)
{
    m_users.removeAll(user);
    emit userRemove(user);
}

void VideoControl::showOrRefresh(const Sdk::User &user)
{
    if (m_users.contains(user))
        refreshUser(user);
    else
        showUser(user);
}

void VideoControl::onUserIn(const Sdk::User &user)
{
    if (!m_active)
        return;
    qDebug() << "VideoControl userIn" << user.toJson();
    // autoStage passes over the master, so the master's tile has to be opened here.
    if (users()->isMaster(user))
        showOrRefresh(user);
    autoStage(user, ZuSettingsControl::getInstance()->autoStage(), false);
    // The kept layout and tile geometry are fetched once the own user has entered the room.
    if (isSelf(user.userId())) {
        syncSelfId();
        readHistory();
    }
}

void VideoControl::onUserList(const QList<Sdk::User> &list)
{
    if (!m_active)
        return;
    syncSelfId();
    // After a dropped connection the list is compared with the tiles still shown: members who are
    // gone lose theirs, the master and those on stage get or keep one. It returns before
    // autoStage, so a reconnect puts nobody new on stage.
    if (m_rebuild) {
        m_rebuild = false;
        // A copy, because hideUser changes m_users during the loop.
        const QList<Sdk::User> shown = m_users;
        for (const Sdk::User &user : shown) {
            if (!list.contains(user)) {
                stopPlayStream(user.userId(), 0, kAllKinds, false);
                hideUser(user);
            }
        }
        for (const Sdk::User &user : list) {
            if (users()->isMaster(user) || user.onStage)
                showOrRefresh(user);
        }
        return;
    }
    // Members already on stage come first, so they hold their places before autoStage counts tiles
    // against the limit. With four on stage and the master next in the list, five tiles are shown;
    // one more member is staged and the following ones are refused at six.
    for (const Sdk::User &user : list) {
        if (user.onStage)
            showOrRefresh(user);
    }
    const bool autoOn = ZuSettingsControl::getInstance()->autoStage();
    for (const Sdk::User &user : list) {
        if (user.onStage)
            continue;
        if (users()->isMaster(user))
            showOrRefresh(user);
        autoStage(user, autoOn, false);
    }
}

void VideoControl::updateUser(const Sdk::User &user)
{
    if (!m_active || isSelf(user.userId()))
        return; // the own stage follows call 3
    if (m_users.contains(user))
        refreshUser(user);
    if (user.onStage) {
        // This update is the confirmation autoStage waits for. Taking the timer out of the map and
        // stopping it keeps onStageExpired from hiding the tile again.
        if (QTimer *timer = m_pendingStage.take(user.userId())) {
            timer->stop();
            timer->deleteLater();
        }
        if (!m_users.contains(user))
            showUser(user);
    } else if (m_users.contains(user) && !users()->isMaster(user)) {
        // The master is shown for being the master: its record (published with every stage or right it
        // gives) carries no stage flag of its own.
        hideUser(user);
        stopPlayStream(user.userId(), 0, kAllKinds, false);
    }
}

void VideoControl::removeUser(const Sdk::User &user, bool abnormal)
{
    if (!m_active)
        return;
    if (m_users.contains(user)) {
        stopPlayStream(user.userId(), 0, kAllKinds, false);
        hideUser(user);
    }
    // remove() returns how many entries went, so the master sends a new snapshot only if the
    // member had geometry. Otherwise the kept call would still list the tile of someone who has
    // left.
    if (m_geometry.remove(user.userId()) > 0 && users()->isMaster())
        sendSnapshotRpc();
    const Sdk::User self = users()->self();
    if (!users()->isMaster() && users()->isMaster(user) && !abnormal && m_users.contains(self))
        hideUser(self); // a member's own tile goes when the teacher leaves normally, not after a drop
}

void VideoControl::onSelfChanged()
{
    if (!m_active)
        return;
    syncSelfId();
    const Sdk::User self = users()->self();
    if (!m_users.contains(self))
        return;
    // Replaces the stored record with the current one, which also moves the own user to the end of
    // the list.
    m_users.removeAll(self);
    m_users.append(self);
    emit userUpdate(self);
}

void VideoControl::onSignalDisconnect()
{
    if (!m_active)
        return;
    // The next user list is then reconciled with the tiles instead of being treated as a first
    // list. Other members' tiles stay meanwhile; the own one returns if that list has the user as
    // master or on stage.
    m_rebuild = true;
    const Sdk::User self = users()->self();
    if (m_users.contains(self))
        hideUser(self);
}

// Runs on the master's client only. The tile opens before the member has confirmed, and a timer
// takes it away if no record with onStage arrives in time (10000 ms by default).
void VideoControl::autoStage(const Sdk::User &user, bool enabled, bool notifyFull)
{
    if (!users()->isMaster() || !enabled)
        return;
    // Counts every shown tile, the master's included: with six shown, a seventh is refused. The
    // tip appears only for a request made by hand through event(), not for automatic staging.
    if (m_users.size() >= kStageLimit) {
        if (notifyFull) {
            GetMessageDispatcher()->PostLfMessageAsync(
                DEF_STAGE_FULL_TIP, QVariant(tr("The number of members on stage has reached its upper limit")));
        }
        return;
    }
    if (users()->isMaster(user) || user.userId().isEmpty())
        return;
    // The call goes out even if the tile is already shown; in that case no second tile or timer is
    // needed.
    ZuSdk::sendStageCall(user.userId(), true);
    if (m_users.contains(user))
        return;
    showUser(user);
    // The timer has no parent. m_pendingStage holds it, and the code that takes it out of the map
    // must call deleteLater.
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setProperty("user", user.userId());
    connect(timer, &QTimer::timeout, this, [this, timer] { onStageExpired(timer); });
    if (QTimer *older = m_pendingStage.take(user.userId()))
        older->deleteLater();
    m_pendingStage.insert(user.userId(), timer);
    timer->start(m_stageConfirmMs);
}

void VideoControl::onStageExpired(QTimer *timer)
{
    const QString userId = timer->property("user").toString();
    // If a newer request has replaced this timer, the map entry belongs to the newer one and must
    // stay.
    if (m_pendingStage.value(userId) == timer)
        m_pendingStage.remove(userId);
    timer->deleteLater();
    for (const Sdk::User &user : m_users) {
        if (user.userId() == userId) {
            // The copy is needed because the loop variable refers into m_users, from which
            // hideUser removes the element. The loop must end here for the same reason.
            hideUser(Sdk::User(user));
            break;
        }
    }
    ZuHallMainControl::getInstance()->showHallTooltip(
        tr("stage user error"), ZuRoomMainControl::getInstance()->roomMainWidget(), true, 3000);
}

bool VideoControl::event(QEvent *event)
{
    if (event->type() == CLCustomEvent::kEventType) {
        const auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_USER_STAGE_ON) {
            const QString userId = custom->data().toString();
            // A member whose request is still waiting is not called again, so repeated clicks
            // neither send more calls nor restart the timer.
            if (!m_pendingStage.contains(userId))
                autoStage(users()->getUserById(userId), true, true);
        }
    }
    return QObject::event(event);
}

// The master's own client has applied a change before sending it, so its own call coming back is
// left out.
bool VideoControl::fromMaster(const Sdk::Rpc &rpc) const
{
    return !isSelf(rpc.sender()) && users()->isMasterSender(rpc.sender());
}

void VideoControl::onRpcResponse(const Sdk::Rpc &rpc)
{
    if (!m_active)
        return;
    switch (rpc.type()) {
    case 3:
        onStageCall(rpc);
        break;
    case 11:
        if (fromMaster(rpc))
            parseLayoutRpc(rpc, false);
        break;
    case 17:
        // A live call applies only the one tile in currData; snapshotData is read by
        // onGroupRpcHistory for those who join later.
        if (fromMaster(rpc))
            parseVideoRpc(ZuJson::parse(rpc.binary()).object().value("currData").toObject(), false);
        break;
    default:
        break; // 1 and 2 are the own camera and microphone: the plug-in entry's
    }
}

// The own record, with the flag written, also goes to the room: the master's confirmation is that update.
void VideoControl::onStageCall(const Sdk::Rpc &rpc)
{
    // m_active is asked again when the callback runs, so a stage change that completes after
    // clear() opens no tile.
    ZuSdk::applyStageCall(rpc, this, [this] {
        if (m_active)
            showOwnStage();
    });
}

void VideoControl::showOwnStage()
{
    const Sdk::User copy = users()->self();
    if (copy.onStage) {
        if (m_users.contains(copy)) {
            // The stored record is replaced too, so shownUsers() returns the new stage flag.
            m_users.removeAll(copy);
            m_users.append(copy);
            refreshUser(copy);
        } else {
            showUser(copy);
        }
    } else if (m_users.contains(copy)) {
        hideUser(copy);
    }
}

void VideoControl::clear()
{
    // Comes first, so that events arriving while the streams are stopped find the handlers
    // inactive.
    m_active = false;
    // The copy is still needed for the userRemove signals after m_users has been emptied.
    const QList<Sdk::User> shown = m_users;
    for (const Sdk::User &user : shown)
        stopPlayStream(user.userId(), 0, kAllKinds, false);
    {
        // The frame thread reads this map. The block ends the lock before any signal is emitted.
        QMutexLocker lock(&m_lock);
        m_streamKind.clear();
    }
    m_users.clear();
    m_smallUsers.clear();
    m_bigUsers.clear();
    m_audioUsers.clear();
    m_audioPlaying.clear();
    for (QTimer *timer : qAsConst(m_pendingStage)) {
        timer->stop();
        timer->deleteLater();
    }
    m_pendingStage.clear();
    // Sent when all the lists are already empty, so a receiver that asks back sees no shown users.
    for (const Sdk::User &user : shown)
        emit userRemove(user);
    if (users()->isMaster())
        messages()->deleteGroupRpc(roomId(), 17);
}

void VideoControl::startPlayStream(const QString &userId, int index, int type)
{
    if (isSelf(userId))
        return;
    // type is a set of bits, so a call that combines kinds also marks the microphone. Index 0 is
    // the member's main stream; other indexes are not tracked here.
    if (index == 0 && (type & kAudio))
        m_audioPlaying.insert(userId);
    startPlayIn(roomId(), userId, index, type);
}

void VideoControl::stopPlayStream(const QString &userId, int index, int type, bool keep)
{
    if (isSelf(userId))
        return;
    // Without this, playAnnounced would take the microphone for still playing and leave a tile
    // that is shown again silent.
    if (index == 0 && (type & kAudio))
        m_audioPlaying.remove(userId);
    stopPlayIn(roomId(), userId, index, type, keep);
}

// Takes no lock itself, so the caller has to hold m_lock.
void VideoControl::forgetPlayed(const QString &userId) { m_streamKind.remove(userId); }

void VideoControl::setStreamKind(const QString &userId, StreamType kind)
{
    QMutexLocker lock(&m_lock);
    m_streamKind.insert(userId, kind);
}

// Starts the wanted stream without stopping the old one, so the picture does not go blank in
// between. From Small to Big, the kind becomes Big and kVideo is started; once that plays,
// onStartPlayResult stops kSmallVideo. Nothing happens if no camera stream is chosen, the kind is
// not the one to leave, or the wanted stream is not announced.
void VideoControl::switchPlayStream(const QString &userId, StreamType from, StreamType to)
{
    const int kind = streamKind(userId);
    if (kind == 0)
        return;
    if (from == Big) {
        if (kind != Big || !m_smallUsers.contains(userId))
            return;
        // Set before the start, because onStartPlayResult reads the kind to decide which stream to
        // stop.
        setStreamKind(userId, to);
        startPlayStream(userId, 0, kSmallVideo);
    } else {
        if (kind != from || !m_bigUsers.contains(userId))
            return;
        setStreamKind(userId, to);
        startPlayStream(userId, 0, kVideo);
    }
}

void VideoControl::onStreamCreate(const QString &room, const QString &userId, int index, int type)
{
    if (!m_active || room != roomId() || isSelf(userId))
        return;
    qDebug() << "VideoControl streamCreate" << userId << index << type;
    // openSecondStream is asked first for every index; whatever it does not take is handled below
    // only for index 0.
    if (openSecondStream(userId, index, type) || index != 0)
        return;
    if (type == kSmallVideo) {
        if (!m_smallUsers.contains(userId))
            m_smallUsers.append(userId);
        setStreamKind(userId, Small);
        startPlayStream(userId, 0, kSmallVideo);
    } else if (type == kVideo) {
        if (!m_bigUsers.contains(userId))
            m_bigUsers.append(userId);
        const bool wide = m_geometry.contains(userId)
            && m_geometry.value(userId).value(QStringLiteral("width")).toInt() >= kBigStreamWidth;
        // The big stream replaces an announced small one only for a wide tile that already has a
        // stream chosen. At width 640 with kind Small it goes on to Big; at 639 it returns.
        // Without a small stream, the big one is taken at any width.
        if (!(wide && streamKind(userId) != 0) && m_smallUsers.contains(userId))
            return; // the small stream is kept
        setStreamKind(userId, Big);
        startPlayStream(userId, 0, kVideo);
    } else {
        if (type == kAudio && !m_audioUsers.contains(userId))
            m_audioUsers.append(userId);
        startPlayStream(userId, 0, type);
    }
}

void VideoControl::onStreamDestroy(const QString &userId, int index, int type)
{
    if (!m_active || closeSecondStream(userId, index))
        return;
    // Both the announcement and the playing mark go, so playAnnounced does not start a microphone
    // that has ended.
    if (index == 0 && type == kAudio) {
        m_audioUsers.removeAll(userId);
        m_audioPlaying.remove(userId);
        return;
    }
    if (index != 0 || (type != kSmallVideo && type != kVideo))
        return;
    (type == kSmallVideo ? m_smallUsers : m_bigUsers).removeAll(userId);
    QMutexLocker lock(&m_lock);
    m_streamKind.remove(userId);
}

void VideoControl::onStartPlayResult(bool ok, const QString &userId, int index, int type)
{
    // A failed start leaves the other camera stream running, so the member keeps a picture.
    if (!m_active || !ok || index != 0 || type == kAudio)
        return;
    const int kind = streamKind(userId);
    if (kind == 0)
        return;
    // Once one camera stream plays, the other is stopped; the stream kind stays.
    stopPlayStream(userId, 0, kind == Small ? kVideo : kSmallVideo, true);
}

// Unlike streamKind, takes no lock of its own, so the caller has to hold m_lock.
int VideoControl::playedKind(const QString &userId) const { return m_streamKind.value(userId, StreamType(0)); }

void VideoControl::frameDropped(int type, int expected) const
{
    qDebug() << "VideoControl: frame of type" << type << "dropped, expected" << expected;
}
