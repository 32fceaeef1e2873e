// The room's handlers of stream announcements (401, 402) and member information (group messages of type
// 3): messages whose content the input chooses reach a room object, from a member it knows and from one
// it does not, as the signalling server relays them from other members. No read of their JSON may throw.
#include "rtcroomobject.h"

#include "fuzzinput.h"

namespace {

// A room of its own for every input, so what one input announced does not pile up over a long run.
std::unique_ptr<rtc::RtcRoomObject> makeRoom()
{
    rtc::RtcRoomSetup setup;
    setup.roomId = "R1";
    setup.ownUserId = "me";
    setup.ownLoginId = "L-me";
    setup.joinInfo.roomId = "R1";
    auto room = std::make_unique<rtc::RtcRoomObject>(setup); // no engine, no host
    rtc::GroupUserInfo bob;
    bob.userId = "bob";
    bob.loginId = "Lb";
    room->updateMember(bob);
    return room;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const bool known = choice & 1;
    const std::unique_ptr<rtc::RtcRoomObject> room = makeRoom();
    auto msg = std::make_shared<CSigMessage>();
    msg->MsgType = 2;
    msg->RecverId = "R1";
    msg->SenderId = known ? "bob" : "eve";
    msg->SLoginId = known ? "Lb" : "Le";
    msg->Content = input.rest();
    switch ((choice >> 1) % 3) {
    case 0:
        msg->SrvType = 401;
        room->onMediaMessage(*msg);
        break;
    case 1:
        msg->SrvType = 402;
        room->onMediaMessage(*msg);
        break;
    default:
        msg->SrvType = 3;
        room->onMessage(msg, CNetPkgIdx());
        break;
    }
    return 0;
}
