#pragma once
// The send rule passed with every request. Its ReqFlag goes into the packet header; the other
// fields act only in the rule mode of the send cache, which the client does not switch on.
#include "sigport_global.h"

#include <cstdint>

class SIGPORT_EXPORT CNetSendRule
{
public:
    uint16_t ReqFlag = 0; // copied into the header's ReqFlag
    uint32_t Reserved = 0; // not read
    uint8_t bRetry = 0; // resend until acknowledged
    uint8_t bNeedAck = 0; // wait for an acknowledgment
    uint8_t bSent = 0; // set by the cache after the first send
    uint32_t AckTimeout = 0; // ms; 0 waits without limit
    uint64_t LastSendTime = 0; // steady-clock ms of the last send, set by the cache
    uint64_t AckTime = 0; // steady-clock ms (std::chrono::steady_clock) from which AckTimeout counts; the caller's to set
    uint32_t RetryInterval = 100; // ms between resends
    uint32_t Tries = 0; // resends so far, counted by the cache
    uint32_t MaxTries = 5; // resend limit; 0 = no limit
};
