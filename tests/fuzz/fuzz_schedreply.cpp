// The scheduler and stream-id reply parsers: the first byte picks the parser and whether the signalling
// list is required, the rest is the reply body. Neither may throw, whatever the body holds.
#include "rtcschedreply.h"

#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const std::string body = input.rest();
    if (choice % 2 == 0) {
        rtc::RtcSchedReply::parse(body, choice & 2);
    } else {
        std::vector<int> ids;
        rtc::parseStreamIdReply(body, ids);
    }
    return 0;
}
