#pragma once
// Receives the document room calls 15, 16, 18 and 19 and hands each on with its transport sender, which
// the plug-in judges calls by (never a payload's "role"). Call 23 is read from the room's history only.
// GUI thread; subscribed from construction to destruction.

#include "sdkrpc.h"

#include <QObject>
#include <QString>

class ZuDocReceiveDataObject : public QObject
{
    Q_OBJECT
public:
    explicit ZuDocReceiveDataObject(QObject *parent = nullptr);
    ~ZuDocReceiveDataObject() override;

signals:
    // data: the payload text as it arrived; sender: the user id the transport names.
    void receiveData(int type, QString data, QString sender);

public slots:
    void onRpcResponse(Sdk::Rpc rpc);
};
