#pragma once
// A gateway stand-in (KCP, TCP and WebSocket listeners plus signalling service) on free loopback ports,
// and clients of the library made through its factory, started and torn down in the documented order.
//
// The scenarios run over the transport that SIGPORT_TEST_TRANSPORT names: "kcp" (or unset), "tcp" or
// "ws"; CTest runs each scenario program once per transport.
#include "csigport.h"
#include "proto/sigresult.h"
#include "siggatewayservice.h"
#include "sigportrecorder.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

inline ENetProto sigTransport()
{
    const char *name = std::getenv("SIGPORT_TEST_TRANSPORT");
    if (name && std::strcmp(name, "tcp") == 0)
        return ENetProto::TCP;
    if (name && std::strcmp(name, "ws") == 0)
        return ENetProto::WS;
    return ENetProto::KCP;
}

struct SigGateway
{
    SigGatewayPeer peer;
    std::unique_ptr<SigGatewayService> service;

    bool start()
    {
        std::string error;
        if (!peer.listen("127.0.0.1", 0, &error) || !peer.listenTcp("127.0.0.1", 0, &error)
            || !peer.listenWebSocket("127.0.0.1", 0, &error))
            return false;
        service = std::make_unique<SigGatewayService>(peer);
        return true;
    }
    ~SigGateway()
    {
        peer.close(); // no handler runs once the service goes
        service.reset();
    }
    CAddr addr() const
    {
        CAddr a;
        a.sIp = "127.0.0.1";
        switch (sigTransport()) {
        case ENetProto::TCP:
            a.nPort = peer.tcpPort();
            break;
        case ENetProto::WS:
            a.nPort = peer.webSocketPort();
            break;
        default:
            a.nPort = peer.port();
        }
        return a;
    }
    // The gateway drops the client's connection: the disconnect command under KCP, the end of the
    // connection under TCP and WebSocket.
    bool drop(uint32_t conv)
    {
        return sigTransport() == ENetProto::KCP ? peer.sendDisconnect(conv, conv, true) : peer.closeConnection(conv);
    }
    // The code with which the client reports a stream it cannot frame: the transport's receive failure.
    static int recvFailureCode()
    {
        switch (sigTransport()) {
        case ENetProto::TCP:
            return SigCode::kTcpRecvFailed;
        case ENetProto::WS:
            return SigCode::kWSRecvFailed;
        default:
            return SigCode::kKcpInputFailed; // the KCP connection's receive failure
        }
    }
    // The code with which the client reports that drop.
    static int dropCode()
    {
        switch (sigTransport()) {
        case ENetProto::TCP:
            return SigCode::kTcpRecvFailed;
        case ENetProto::WS:
            return SigCode::kWSRecvFailed;
        default:
            return SigCode::kServerDisconnect;
        }
    }
};

inline CSUInfo sigUser(const std::string &userId)
{
    CSUInfo user;
    user.UIdx.AppId = "app";
    user.UIdx.OrganId = "org";
    user.UIdx.UserId = userId;
    user.SingleId = "single-" + userId;
    user.UserName = "Name " + userId;
    return user;
}

inline CSigportConf sigConf()
{
    CSigportConf conf;
    conf.NetProto = sigTransport();
    conf.MaxRelogin = 0; // as the media library runs it
    conf.bGroupRejoin = false;
    conf.ConnectTimeoutMs = 3000;
    conf.LoginWaitMs = 3000;
    conf.LogoutWaitMs = 3000;
    return conf;
}

struct SigClient
{
    std::shared_ptr<CSigport> client;
    StateAtReportRecorder rec;

    bool start(const CSigportConf &conf)
    {
        SigportCreateSP(client);
        client->SetCallback(&rec);
        return client->Init(conf) == 0 && client->Start() >= 0;
    }
    // Connects and logs user in; true once OnLogin reported Code 0.
    bool connectLogin(const CSUInfo &user, const CAddr &addr)
    {
        CNetSendRule rule;
        if (client->ConnectLogin(user, addr, rule, false) != 0)
            return false;
        if (!rec.waitFor("OnLogin"))
            return false;
        return rec.named("OnLogin").back().code == 0;
    }
    int state()
    {
        int s = 0;
        client->GetLoginState(s);
        return s;
    }
    ~SigClient()
    {
        if (!client)
            return;
        client->SetCallback(nullptr);
        client->Stop();
        client->UnInit();
        SigportDestroySP(client);
    }
};
