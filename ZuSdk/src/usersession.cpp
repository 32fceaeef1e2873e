#include "usersession.h"

#include "conferalink.h"
#include "loginsession.h"

#include "rpcdispatcher.h"

#include <QCoreApplication>
#include <QSet>

class UserSessionPrivate
{
public:
    int indexOf(const QString &userId) const
    {
        for (int i = 0; i < users.size(); ++i) {
            if (users.at(i).userId() == userId)
                return i;
        }
        return -1;
    }
    void upsert(const Sdk::User &user)
    {
        const int at = indexOf(user.userId());
        if (at < 0)
            users.append(user);
        else
            users[at] = user;
    }

    bool isMasterId(const QString &userId) const
    {
        if (userId.isEmpty())
            return false;
        if (userId == self.userId())
            return self.role == 1;
        return userId == masterId;
    }

    // A record as the room sent it, with role, right and stage as the platform and the master say. A
    // member's own "stage" is kept as its claim (stageClaims) and counts only while the master names it.
    Sdk::User admitted(const Sdk::User &user)
    {
        if (user.onStage)
            stageClaims.insert(user.userId());
        else
            stageClaims.remove(user.userId());
        return vetted(user);
    }

    Sdk::User vetted(Sdk::User user) const
    {
        const QString id = user.userId();
        if (isMasterId(id)) {
            user.role = 1;
            return user;
        }
        if (user.role == 1)
            user.role = 2;
        user.authorised = grants.contains(id);
        user.onStage = stageClaims.contains(id) && stageGrants.contains(id);
        user.drawRights.clear();
        user.stageRights.clear();
        return user;
    }

    // The master's record names the members with the drawing right and those on stage. Returns the
    // listed members whose right or stage changed with it (their records are vetted again). The own
    // lists are the word when this client is the master.
    QList<Sdk::User> takeGrants(const Sdk::User &record)
    {
        const QString id = record.userId();
        if (id.isEmpty() || id != masterId || id == self.userId())
            return {};
        const QSet<QString> draw(record.drawRights.begin(), record.drawRights.end());
        const QSet<QString> stage(record.stageRights.begin(), record.stageRights.end());
        if (draw == grants && stage == stageGrants)
            return {};
        grants = draw;
        stageGrants = stage;
        return revet();
    }

    QList<Sdk::User> revet()
    {
        QList<Sdk::User> changed;
        for (Sdk::User &user : users) {
            const Sdk::User now = vetted(user);
            if (now.role != user.role || now.authorised != user.authorised || now.onStage != user.onStage) {
                user = now;
                changed << now;
            }
        }
        return changed;
    }

    Sdk::User self;
    QList<Sdk::User> users; // in the order the room listed them, vetted
    QString masterId; // the course record's teacher id
    QSet<QString> grants; // members the master has given the drawing right
    QSet<QString> stageGrants; // members the master has put on stage
    QSet<QString> stageClaims; // members whose own record says they are on stage
};

UserSession *UserSession::getInstance()
{
    static UserSession *const instance = new UserSession;
    return instance;
}

UserSession::UserSession()
    : d(std::make_unique<UserSessionPrivate>())
{
    RpcDispatcher::init(); // the value types travel in queued signals and variants from the start
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

UserSession::~UserSession() = default;

Sdk::User &UserSession::self() { return d->self; }

void UserSession::setUser(const Sdk::User &user) { d->self = user; }

Sdk::User UserSession::getUserById(const QString &userId) const
{
    const int at = d->indexOf(userId);
    return at < 0 ? Sdk::User() : d->users.at(at);
}

QList<Sdk::User> UserSession::getUserList() const { return d->users; }

bool UserSession::contains(const QString &userId) const { return d->indexOf(userId) >= 0; }

void UserSession::setRoomMaster(const QString &userId)
{
    d->masterId = userId;
    for (const Sdk::User &user : d->revet())
        emit userUpdate(user);
}

QString UserSession::roomMaster() const { return d->masterId; }

bool UserSession::isMaster() const { return d->self.role == 1; }

bool UserSession::isMaster(const Sdk::User &user) const { return d->isMasterId(user.userId()); }

bool UserSession::isMasterSender(const QString &senderId) const
{
    return d->isMasterId(senderId) && d->indexOf(senderId) >= 0;
}

bool UserSession::hasDrawRight(const QString &userId) const
{
    if (d->isMasterId(userId))
        return true;
    if (userId.isEmpty())
        return false;
    if (userId == d->self.userId())
        return d->self.authorised; // set only by the master's call 4
    return d->grants.contains(userId) && d->indexOf(userId) >= 0;
}

void UserSession::setDrawRight(const QString &roomId, const QString &userId, bool granted)
{
    publishRight(roomId, userId, granted, d->self.drawRights, d->grants);
}

void UserSession::setStageRight(const QString &roomId, const QString &userId, bool onStage)
{
    publishRight(roomId, userId, onStage, d->self.stageRights, d->stageGrants);
}

bool UserSession::mayShareDesktop(const QString &userId) const { return hasDrawRight(userId); }

void UserSession::publishRight(
    const QString &roomId, const QString &userId, bool granted, QStringList &rights, QSet<QString> &grants)
{
    if (!isMaster() || userId.isEmpty() || userId == d->self.userId())
        return;
    if (granted == rights.contains(userId))
        return;
    if (granted) {
        rights << userId;
        grants.insert(userId);
    } else {
        rights.removeAll(userId);
        grants.remove(userId);
    }
    updateUserinfo(roomId, d->self);
    for (const Sdk::User &user : d->revet())
        emit userUpdate(user);
}

int UserSession::micState(const Sdk::User &user)
{
    if (user.userId().isEmpty())
        return MicDisabled;
    if (user.audioMuted)
        return user.handRaised ? MicHanding : MicMute;
    if (user.handRaised)
        return MicHand;
    return user.audioOn ? MicOpen : MicClose;
}

int UserSession::cameraState(const Sdk::User &user)
{
    if (user.userId().isEmpty())
        return CameraDisabled;
    if (user.videoMuted)
        return CameraMute;
    return user.videoOn ? CameraOpen : CameraClose;
}

int UserSession::updateUserinfo(const QString &roomId, const Sdk::User &user)
{
    const QString loginId = LoginSession::getInstance()->loginId();
    return ZuSdk::conferaLink().updateGroupUserInfo(
        roomId.toStdString(), user.toJson().toStdString(), loginId.toStdString(), true);
}

int UserSession::updateSelfName(const QString &name, const QString &)
{
    const QString loginId = LoginSession::getInstance()->loginId();
    return ZuSdk::conferaLink().updateLoginUserName(name.toStdString(), loginId.toStdString(), true);
}

// A new room: no member, no right given in the last one.
void UserSession::resetRoom()
{
    d->users.clear();
    d->grants.clear();
    d->stageGrants.clear();
    d->stageClaims.clear();
    d->self.drawRights.clear();
    d->self.stageRights.clear();
}

void UserSession::applyUserIn(const Sdk::User &user)
{
    const QList<Sdk::User> changed = d->takeGrants(user);
    const Sdk::User record = d->admitted(user);
    d->upsert(record);
    emit userIn(record);
    for (const Sdk::User &other : changed) {
        if (other != record)
            emit userUpdate(other);
    }
}

void UserSession::applyUserUpdate(const Sdk::User &user)
{
    const QList<Sdk::User> changed = d->takeGrants(user);
    const Sdk::User record = d->admitted(user);
    d->upsert(record);
    emit userUpdate(record);
    for (const Sdk::User &other : changed) {
        if (other != record)
            emit userUpdate(other);
    }
}

// Reason 0 is a leave; any other is the server ending the member's session (a network drop).
void UserSession::applyUserOut(const Sdk::User &user, int reason)
{
    const int at = d->indexOf(user.userId());
    if (at >= 0)
        d->users.removeAt(at);
    const Sdk::User record = d->admitted(user);
    d->stageClaims.remove(user.userId());
    if (reason == 0)
        emit userOut(record);
    else
        emit userAbnormal(record);
}

void UserSession::applyUserPage(const QList<Sdk::User> &users, bool firstPage)
{
    if (firstPage)
        d->users.clear();
    for (const Sdk::User &user : users)
        d->takeGrants(user); // the master may come anywhere in the page
    for (const Sdk::User &user : users)
        d->upsert(d->admitted(user));
    emit userList(d->users);
}
