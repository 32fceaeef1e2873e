#pragma once
#include "zucloudbase_global.h"

#include <QObject>
#include <QStringList>

class CAddressListModel;
class CCoursePushModel;
class CMqttClient;
class QQmlContext;

// Behind the share dialog: forwards its shares to the push HTTP client, owns the dialog's two lists
// (numbers shared to before, contacts), copies a link to the clipboard, and keeps the MQTT
// subscription whose share notices become rows of the file list (message 1101). The broker comes
// from setting.ini [cloud] "mqttHost" (empty: no connection), "mqttPort" (1883), "mqttUser",
// "mqttPassword". GUI thread.
class ZUCLOUDBASE_EXPORT CCoursePushControl : public QObject
{
    Q_OBJECT
public:
    explicit CCoursePushControl(QObject *parent = nullptr);
    ~CCoursePushControl() override;

    Q_INVOKABLE void getPushHistory();
    Q_INVOKABLE void getAddressList();
    Q_INVOKABLE void pushTel(bool folder, const QString &id, const QString &tel);
    // type 1 (private) gets a fresh four-character password, any other type an empty one.
    Q_INVOKABLE void pushUrl(bool folder, const QString &id, int type, int validity);
    Q_INVOKABLE void pushAddress(bool folder, const QString &id, const QStringList &tels);
    Q_INVOKABLE void clipBoard(const QString &text);
    Q_INVOKABLE void filterHistory(const QString &filter);

    // Sets "pushListModel" and "addressListModel".
    void registerContext(QQmlContext *context);
    CCoursePushModel *pushModel() const { return m_pushModel; }
    CAddressListModel *addressModel() const { return m_addressModel; }

    // Stores the user's id (it names the notice topic) and (re)connects to the broker.
    void login(const QString &id);
    // Pause before connecting again after a loss; 10000 ms unless a test shortens it.
    void setMqttRetryMs(int ms) { m_retryMs = ms; }
    // Four characters of [0-9A-Z] from the system's random source.
    static QString makeLinkPassword();

signals:
    void pushTelRS(bool result);
    void pushUrlRS(const QString &url, const QString &pwd);

private:
    void mqttClient();
    void onStateChanged(int state);
    void onDisconnected();
    void onMessage(const QByteArray &message, const QString &topic);

    CCoursePushModel *m_pushModel = nullptr;
    CAddressListModel *m_addressModel = nullptr;
    CMqttClient *m_client = nullptr;
    QString m_loginId;
    int m_retryMs = 10000;
};
