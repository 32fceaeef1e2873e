#pragma once
// The recording-device plug-in's command object: sends the whole-room microphone switch (dispatcher
// message 2005), the own microphone and camera clicks to the device, re-emits every device command
// unchanged as armCmd (the tool bar filters by room), and turns the session library's user signals
// into selfChanged and userChanged. GUI thread; created per room by the plug-in.
#include "sdkuser.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class ZuArmControl : public QObject
{
    Q_OBJECT
public:
    ZuArmControl();
    ~ZuArmControl() override;

    bool event(QEvent *event) override;
    void setSelfAudio();
    void setSelfVideo();

signals:
    void selfChanged();
    void armCmd(const QString &type, const QString &action, const QByteArray &data);
    void userChanged(const QList<Sdk::User> &users);

private:
    void sendToDevice(const QString &type, const QString &action);
    void onMqttCmd(const QString &type, const QString &action, const QByteArray &data);
    void onUserUpdate(const Sdk::User &user);
};
