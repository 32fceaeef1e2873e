/*
 * Bridges the device's MQTT commands and the room's session objects. Outgoing, a click or the room
 * mute message becomes a type and an action with the room id as JSON; incoming, device commands go
 * on as armCmd and user changes as a fresh full list. The constructor registers with the
 * dispatcher and the destructor unregisters, so that the dispatcher is not left with a deleted
 * receiver.
 */
#include "zuarmcontrol.h"

#include "loginsession.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "msgsession.h"
#include "usersession.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

ZuArmControl::ZuArmControl()
{
    UserSession *users = UserSession::getInstance();
    connect(MsgSession::getInstance(), &MsgSession::mqttCmd, this, &ZuArmControl::onMqttCmd);
    // The signals connected to this serve only as triggers: their arguments are ignored and the
    // whole list is read again.
    auto listChanged = [this] { emit userChanged(UserSession::getInstance()->getUserList()); };
    connect(users, &UserSession::userIn, this, listChanged);
    connect(users, &UserSession::userUpdate, this, &ZuArmControl::onUserUpdate);
    connect(users, &UserSession::userOut, this, listChanged);
    connect(users, &UserSession::userAbnormal, this, listChanged);
    connect(users, &UserSession::userList, this, listChanged);
    GetMessageDispatcher()->Register(DEF_ROOM_AUTOMUTE, this);
}

ZuArmControl::~ZuArmControl() { GetMessageDispatcher()->UnRegister(DEF_ROOM_AUTOMUTE, this); }

bool ZuArmControl::event(QEvent *event)
{
    // Dispatcher messages arrive as custom events, so the Qt event type is checked before the cast
    // and the message id after it.
    if (event->type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_ROOM_AUTOMUTE)
            sendToDevice(QStringLiteral("roomaudio"),
                custom->data().toBool() ? QStringLiteral("open") : QStringLiteral("close"));
    }
    return QObject::event(event);
}

void ZuArmControl::setSelfAudio()
{
    qDebug() << "setSelfAudio" << LoginSession::getInstance()->roomId();
    sendToDevice(QStringLiteral("selfaudio"), QStringLiteral("click"));
}

void ZuArmControl::setSelfVideo()
{
    qDebug() << "setSelfVideo" << LoginSession::getInstance()->roomId();
    sendToDevice(QStringLiteral("selfvideo"), QStringLiteral("click"));
}

void ZuArmControl::sendToDevice(const QString &type, const QString &action)
{
    const QJsonObject data { { QStringLiteral("roomid"), LoginSession::getInstance()->roomId() } };
    MsgSession::getInstance()->senMqttCmd(type, action, QJsonDocument(data).toJson(QJsonDocument::Compact));
}

void ZuArmControl::onMqttCmd(const QString &type, const QString &action, const QByteArray &data)
{
    qDebug() << "mqttCmd" << type << action << data;
    emit armCmd(type, action, data);
}

void ZuArmControl::onUserUpdate(const Sdk::User &user)
{
    UserSession *users = UserSession::getInstance();
    if (user == users->self()) {
        // Written before the signal, so that a receiver of selfChanged that asks the session for
        // the own user finds the new state.
        users->self() = user;
        emit selfChanged();
    }
    emit userChanged(users->getUserList());
}
