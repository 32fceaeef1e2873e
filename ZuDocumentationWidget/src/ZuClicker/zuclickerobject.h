#pragma once
// The single subscriber of the quiz room calls 12 (a quiz starts), 13 (it ends) and 14 (an answer): one
// signal per call, with the call's transport sender (the payload's names are not trusted).
// GUI thread; subscribed from construction to destruction.

#include "sdkrpc.h"

#include <QObject>
#include <QString>

class ZuClickerObject : public QObject
{
    Q_OBJECT
public:
    explicit ZuClickerObject(QObject *parent = nullptr);
    ~ZuClickerObject() override;

signals:
    void receiveData(int type, QString data, QString senderId = QString());

public slots:
    void onRpcResponse(Sdk::Rpc rpc);
};
