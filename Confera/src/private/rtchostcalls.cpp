#include "rtchostcalls.h"

#include <utility>
#include <vector>

namespace rtc {

namespace {

struct HeldBack
{
    int depth = 0;
    std::vector<std::pair<RtcMediaCallback *, std::function<void(RtcMediaCallback &)>>> calls;
};

thread_local HeldBack t_heldBack;

} // namespace

RtcHostCalls::RtcHostCalls() { ++t_heldBack.depth; }

RtcHostCalls::~RtcHostCalls()
{
    if (--t_heldBack.depth > 0)
        return;
    // A held-back call may open scopes of its own; whatever they hold back runs before they return.
    auto calls = std::move(t_heldBack.calls);
    t_heldBack.calls.clear();
    for (auto &held : calls)
        held.second(*held.first);
}

void RtcHostCalls::call(RtcMediaCallback *host, std::function<void(RtcMediaCallback &)> call)
{
    if (!host)
        return;
    if (t_heldBack.depth == 0)
        call(*host);
    else
        t_heldBack.calls.emplace_back(host, std::move(call));
}

} // namespace rtc
