#include "usersession.h"

#include "conferalink.h"
#include "loginsession.h"

#include "rpcdispatcher.h"

#include <QCoreApplication>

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

    Sdk::User self;
    QList<Sdk::User> users; // in the order the room listed them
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

bool UserSession::isMaster() const { return d->self.role == 1; }

bool UserSession::isMaster(const Sdk::User &user) const { return user.role == 1; }

// Master status is what the member's own room information says (role 1): the strongest check a
// client can make; the server should hold roles against the course.
bool UserSession::isMasterSender(const QString &senderId) const
{
    const int at = d->indexOf(senderId);
    return !senderId.isEmpty() && at >= 0 && d->users.at(at).role == 1;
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

void UserSession::resetRoom() { d->users.clear(); }

void UserSession::applyUserIn(const Sdk::User &user)
{
    d->upsert(user);
    emit userIn(user);
}

void UserSession::applyUserUpdate(const Sdk::User &user)
{
    d->upsert(user);
    emit userUpdate(user);
}

// Reason 0 is a leave; any other is the server ending the member's session (a network drop).
void UserSession::applyUserOut(const Sdk::User &user, int reason)
{
    const int at = d->indexOf(user.userId());
    if (at >= 0)
        d->users.removeAt(at);
    if (reason == 0)
        emit userOut(user);
    else
        emit userAbnormal(user);
}

void UserSession::applyUserPage(const QList<Sdk::User> &users, bool firstPage)
{
    if (firstPage)
        d->users.clear();
    for (const Sdk::User &user : users)
        d->upsert(user);
    emit userList(d->users);
}
