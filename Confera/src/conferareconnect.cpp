// Broken streams reported by the RTC engine: the room of the stream restarts it.
#include "conferaprivate.h"

#include "rtcroomobject.h"
#include "rtchostcalls.h"

namespace rtc {

void ConferaPrivate::queueBrokenStream(int streamId, bool publish)
{
    queueCallbackTask(publish ? "onEnginePublishBroken" : "onEnginePlayBroken",
        [this, streamId, publish] { brokenStreamTask(streamId, publish); });
}

void ConferaPrivate::brokenStreamTask(int streamId, bool publish)
{
    const RtcStreamIdInfo record = getStreamIdInfo(streamId);
    if (record.index == -1)
        return;
    RtcRoomTableLock guard(m_mtxRooms);
    const auto found = m_mapRooms.find(record.roomId);
    if (found == m_mapRooms.end())
        return;
    if (publish)
        found->second->reconnectPublish(streamId);
    else
        found->second->reconnectPlay(streamId);
}

} // namespace rtc
