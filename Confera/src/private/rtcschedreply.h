#pragma once

// The scheduler's reply, read into the server lists it carries.
//
// | key               | type                 | meaning                                        |
// |-------------------|----------------------|------------------------------------------------|
// | "Code"            | integer (bool)       | 0 success; missing counts as 0                 |
// | "Data"            | object               | the lists; a missing key is a missing list     |
// | "Data".<list>     | object               | member name = address, value = port            |
//
// Lists: "rtpsub" play, "rtppub" publish, "signal" main signalling, "sigquery" query signalling,
// "logback" log servers ("http://" + address + ":" + value). A port is JSON text holding a decimal
// number or a JSON integer. Entries are taken in ascending byte order of the address text.
//
// The lists are read in the order above and reading stops at the first failure; the lists read
// before it are kept in the result, as the engine keeps the lists it replaced before a later step
// failed.

#include "rtcserverlist.h"

#include <optional>
#include <string>
#include <vector>

namespace rtc {

struct RtcSchedReply
{
    enum class Status {
        Ok,
        Malformed, // not JSON, or a value of the wrong type (counted as a failure)
        CodeFailed, // "Code" not 0
        ListEmpty, // failedList has no entries
        SignalMissing, // no "signal" while the signalling list is required
    };

    Status status = Status::Ok;
    std::string failedList; // the list of ListEmpty, SignalMissing and a Malformed list
    bool codeAccepted = false; // "Code" was read as 0: the scheduler answered
    std::optional<std::vector<RtcServerAddr>> play;
    std::optional<std::vector<RtcServerAddr>> publish;
    std::optional<std::vector<RtcServerAddr>> signal;
    std::optional<std::vector<RtcServerAddr>> query;
    std::optional<std::vector<std::string>> logServers;

    // Never throws, whatever the body holds.
    static RtcSchedReply parse(const std::string &body, bool signalNeeded);
};

// The stream-id service's reply {"code":200,"data":[{"streamId":n},...]}: appends the ids (items that are
// no object or have no id are skipped) and returns true. False, with ids as they were, for any other
// reply and for one whose code or an id is of another type or beyond an int. Never throws.
bool parseStreamIdReply(const std::string &body, std::vector<int> &ids);

} // namespace rtc
