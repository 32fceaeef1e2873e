// The media relay stand-in as a program. Prints the port it bound first, then one line per change
// (see MediaRelay::setEventSink) and "ok <command>" per command. Commands, one a line on standard
// input: "refuse-publish 0|1", "refuse-subscribe 0|1", "silent 0|1", "drop <ssrc>". It ends at the
// end of its input. Argument 1: the address to bind (127.0.0.1 when absent); argument 2: the port (any
// free one when absent), so that a relay started again takes the place of one that was killed.

#include "mediarelay.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

namespace {

std::mutex g_outputMutex;

void printLine(const std::string &line)
{
    std::lock_guard<std::mutex> guard(g_outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool runCommand(MediaRelay &relay, const std::string &line)
{
    std::istringstream words(line);
    std::string command;
    long long value = -1;
    words >> command >> value;
    if (value < 0)
        return false;
    if (command == "refuse-publish")
        relay.setRefusePublish(value != 0);
    else if (command == "refuse-subscribe")
        relay.setRefuseSubscribe(value != 0);
    else if (command == "silent")
        relay.setSilent(value != 0);
    else if (command == "drop")
        return relay.dropStream(uint32_t(value));
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    MediaRelay relay;
    // The sink is in place before the receiver starts: a peer that sends at once on reading the port
    // line must not have its change handled before there is anywhere to print it.
    relay.setEventSink(printLine);
    std::string error;
    const long port = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "mediarelay: not a port: %s\n", argv[2]);
        return 1;
    }
    if (!relay.start(argc > 1 ? argv[1] : "127.0.0.1", &error, uint16_t(port))) {
        std::fprintf(stderr, "mediarelay: %s\n", error.c_str());
        return 1;
    }
    printLine(std::to_string(relay.port()));
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty())
            printLine((runCommand(relay, line) ? "ok " : "failed ") + line);
    }
    return 0;
}
