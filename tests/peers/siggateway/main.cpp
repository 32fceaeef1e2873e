// The signalling gateway stand-in as a program: siggateway <port> [host [tcp-port [ws-port]]]. The UDP
// (KCP) port is <port>; TCP and WebSocket listen on their own ports (0 or left out: any free port).
// Runs until SIGINT or SIGTERM.
//
// Standard input takes one command a line; each is answered on standard output with "ok <command>"
// or "error <command>" (the end of the input changes nothing):
//   phantoms <group> <count>        members that no client stands behind
//   streams <group> <count>         listed streams (see SigGatewayService::addListedStreams)
//   pagelimit <n>                   cap of every list page (0: none)
//   sharedtimes <0|1>               one time for every new member and stream, pages from TimeBegin on
//   relaylate <ms>                  room messages reach their receivers that much later, notices
//                                   (a leave) at once (0: at once again)
//   token <token>                   a login must carry this UserToken
//   drop <cmd>                      never answer command id <cmd>
//   late <cmd> <ms>                 answer command id <cmd> that much later (0: at once again)
//   close <userId> [reason]         end that user's session with the disconnect command (reason 1)
//   logoutnotice <userId> [loginId [reason]]
//                                   a logout notice naming loginId (or each session's own) to that
//                                   user's sessions
//   seen                            one line "seen <cmd> <userId> <detail>" per request so far, then "ok seen"
//   journal                         one line "journal <kind> <userId> <groupId> <srvType> <saveType>
//                                   <transmit 0|1> <content>" per room message or delete (kind "message" or
//                                   "delete"), then "ok journal"
//   kept <groupId>                  one line "kept <srvType> <senderId> <content>" per record the room keeps
//   announce <srvType> <groupId> <userId> <content>
//                                   a media server's stream report (401 started, 402 stopped): content,
//                                   the rest of the line, goes from userId to the other members, and
//                                   the group's stream list follows it
#include "siggatewaypeer.h"
#include "siggatewayservice.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

bool parsePort(int argc, char **argv, int index, uint16_t &port)
{
    port = 0;
    if (argc <= index)
        return true;
    char *end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    if (*argv[index] == '\0' || *end != '\0' || value < 0 || value > 65535) {
        std::fprintf(stderr, "invalid port: %s\n", argv[index]);
        return false;
    }
    port = uint16_t(value);
    return true;
}

bool runCommand(SigGatewayService &service, const std::string &line)
{
    std::istringstream in(line);
    std::string name, group, text;
    in >> name;
    long a = 0, c = 1;
    if (name == "phantoms" && in >> group >> a)
        service.addPhantomMembers(group, int(a), 0);
    else if (name == "streams" && in >> group >> a)
        service.addListedStreams(group, int(a));
    else if (name == "pagelimit" && in >> a)
        service.setPageLimit(uint32_t(a));
    else if (name == "sharedtimes" && in >> a)
        service.setSharedTimes(a != 0);
    else if (name == "relaylate" && in >> a && a >= 0)
        service.setRelayDelayMs(uint32_t(a));
    else if (name == "token" && in >> text)
        service.requireToken(text);
    else if (name == "drop" && in >> a) {
        SigGatewayService::Script script;
        script.drop = true;
        service.script(uint16_t(a), script);
    } else if (name == "late" && in >> a >> c) {
        SigGatewayService::Script script;
        script.delayMs = uint32_t(c);
        service.script(uint16_t(a), script);
    } else if (name == "close" && in >> text) {
        in >> c;
        return service.closeSession(text, uint32_t(c));
    } else if (name == "logoutnotice" && in >> text) {
        std::string loginId;
        long reason = 0;
        in >> loginId >> reason;
        return service.sendLogoutNotice(text, loginId, uint32_t(reason));
    } else if (name == "announce" && in >> a >> group >> text) {
        std::string content;
        std::getline(in >> std::ws, content);
        return service.announceStream(group, text, uint32_t(a), content);
    } else if (name == "journal") {
        for (const SigGatewayService::Journal &entry : service.journal())
            std::printf("journal %s %s %s %u %u %d %s\n", entry.kind.c_str(), entry.userId.c_str(),
                entry.groupId.c_str(), unsigned(entry.srvType), unsigned(entry.saveType), entry.transmit ? 1 : 0,
                entry.content.c_str());
    } else if (name == "kept" && in >> group) {
        for (const auto &record : service.stored(group))
            std::printf(
                "kept %u %s %s\n", unsigned(record->SrvType), record->SenderId.c_str(), record->Content.c_str());
    } else if (name == "seen") {
        for (const SigGatewayService::Seen &seen : service.seen())
            std::printf("seen %u %s %s\n", unsigned(seen.cmd), seen.userId.c_str(), seen.detail.c_str());
    } else
        return false;
    return true;
}

// Commands come from a thread of their own: the main thread waits for the signals.
void readCommands(SigGatewayService &service)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        const bool ok = runCommand(service, line);
        std::printf("%s %s\n", ok ? "ok" : "error", line.substr(0, line.find(' ')).c_str());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <port> [host [tcp-port [ws-port]]]\n", argv[0]);
        return 2;
    }
    uint16_t port = 0;
    uint16_t tcpPort = 0;
    uint16_t wsPort = 0;
    if (!parsePort(argc, argv, 1, port) || !parsePort(argc, argv, 3, tcpPort) || !parsePort(argc, argv, 4, wsPort))
        return 2;
    const std::string host = argc > 2 ? argv[2] : "127.0.0.1";
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the worker inherits the mask; only sigwait takes them
    SigGatewayPeer peer;
    std::string error;
    if (!peer.listen(host, port, &error) || !peer.listenTcp(host, tcpPort, &error)
        || !peer.listenWebSocket(host, wsPort, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SigGatewayService service(peer);
    std::printf("siggateway listening on udp %s:%u\n", host.c_str(), unsigned(peer.port()));
    std::printf("siggateway listening on tcp %s:%u\n", host.c_str(), unsigned(peer.tcpPort()));
    std::printf("siggateway listening on ws %s:%u\n", host.c_str(), unsigned(peer.webSocketPort()));
    std::fflush(stdout);
    std::thread(readCommands, std::ref(service)).detach();
    int received = 0;
    sigwait(&signals, &received);
    peer.close();
    // The command reader may still block on its input: leave without running destructors under it.
    std::fflush(stdout);
    _exit(0);
}
