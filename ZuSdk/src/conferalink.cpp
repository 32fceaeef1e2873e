/*
 * Puts the media library behind a replaceable object. Callers fetch the current link with
 * conferaLink() and call it; the default ConferaBinding passes each operation to the rtc::Confera
 * singleton and hands any result back. The link lives in one process-wide slot, filled on first
 * use or by setConferaLink. The binding keeps no state of its own: it casts plain ints to the
 * library's enums and fixes the few arguments that the interface does not offer.
 */
#include "conferalink.h"

#include "confera.h"

namespace ZuSdk {

namespace {

// Built on the first call, so the slot is usable even from another file's static initialiser; it
// starts out null.
std::unique_ptr<ConferaLink> &linkSlot()
{
    static std::unique_ptr<ConferaLink> link;
    return link;
}

// Asks for the instance on every call, so no pointer to it is kept here that could outlive it.
rtc::Confera &confera() { return *rtc::Confera::getInstance(); }

} // namespace

// Virtual, since the slot deletes a ConferaBinding or a test's link through the base pointer.
ConferaLink::~ConferaLink() = default;

void ConferaLink::pushPublishVideoData(const unsigned char *, int, int, int, const std::string &, int, int) { }

void ConferaLink::destroy() { }

// An empty slot is filled with the real binding, so the result never refers to null, even after
// setConferaLink(nullptr). Do not store the reference: the next setConferaLink destroys the object
// behind it.
ConferaLink &conferaLink()
{
    std::unique_ptr<ConferaLink> &link = linkSlot();
    if (!link)
        link = std::make_unique<ConferaBinding>();
    return *link;
}

void setConferaLink(std::unique_ptr<ConferaLink> link) { linkSlot() = std::move(link); }

void ConferaBinding::setCallback(rtc::RtcMediaCallback *callback) { confera().setCallback(callback); }

int ConferaBinding::initSdk(
    const std::string &appName, const std::string &deviceName, int maxReconnect, const std::string &host, int port)
{
    // The last two flags are fixed at false; a caller of the interface cannot change them.
    return confera().initSdk(appName, deviceName, maxReconnect, host, port, false, false);
}

int ConferaBinding::startConnect() { return confera().startConnect(); }

int ConferaBinding::disConnect() { return confera().disConnect(); }

int ConferaBinding::login(const rtc::LoginUserInfo &user) { return confera().login(user); }

int ConferaBinding::logout() { return confera().logout(); }

int ConferaBinding::joinRoom(const rtc::JoinRoomInfo &room) { return confera().joinRoom(room); }

int ConferaBinding::leaveRoom(const std::string &roomId) { return confera().leaveRoom(roomId); }

int ConferaBinding::startPublish(const std::string &roomId, const rtc::RtcMediaProfile &profile, int index)
{
    return confera().startPublish(roomId, profile, index);
}

int ConferaBinding::getGroupList(const rtc::GroupListRequest &request) { return confera().getGroupList(request); }

int ConferaBinding::updateGroupUserInfo(
    const std::string &roomId, const std::string &extInfo, const std::string &loginId, bool notify)
{
    return confera().updateGroupUserInfo(roomId, extInfo, loginId, notify);
}

int ConferaBinding::updateLoginUserName(const std::string &name, const std::string &loginId, bool notify)
{
    return confera().updateLoginUserName(name, loginId, notify);
}

int ConferaBinding::sendUserMsg(
    const std::string &userId, int type, const std::string &data, bool binary, bool sendSelf, int saveType)
{
    // saveType is cast without a range check, so the caller must pass a number that
    // MsgUserSaveType defines. The group calls read theirs as MsgGroupSaveType instead, so choose
    // the number for the call.
    return confera().sendUserMsg(
        userId, type, data, binary, std::string(), sendSelf, static_cast<rtc::MsgUserSaveType>(saveType));
}

int ConferaBinding::sendGroupMsg(const std::string &roomId, int type, const std::string &data, bool binary,
    bool sendSelf, int saveType, bool transmit)
{
    return confera().sendGroupMsg(
        roomId, type, data, binary, std::string(), sendSelf, static_cast<rtc::MsgGroupSaveType>(saveType), transmit);
}

int ConferaBinding::sendGroupPaintMsg(const std::string &roomId, int type, const std::string &data, bool binary,
    bool sendSelf, int saveType, bool transmit)
{
    return confera().sendGroupPaintMsg(
        roomId, type, data, binary, std::string(), sendSelf, static_cast<rtc::MsgGroupSaveType>(saveType), transmit);
}

int ConferaBinding::sendGroupChatMsg(
    const std::string &roomId, int chatType, const std::string &content, int saveType, bool sendSelf)
{
    return confera().sendGroupChatMsg(roomId, static_cast<rtc::ChatType>(chatType), content,
        static_cast<rtc::MsgGroupSaveType>(saveType), std::string(), sendSelf);
}

int ConferaBinding::getSaveGroupMsg(const std::string &roomId, int type, uint64_t timeBegin, uint64_t timeEnd,
    int perCount, int deviceType, const std::string &requestId)
{
    return confera().getSaveGroupMsg(roomId, type, timeBegin, timeEnd, perCount, deviceType, requestId);
}

int ConferaBinding::getSaveGroupChatMsg(const std::string &roomId, int chatType, uint64_t timeBegin, uint64_t timeEnd,
    int perCount, int deviceType, const std::string &requestId)
{
    return confera().getSaveGroupChatMsg(
        roomId, static_cast<rtc::ChatType>(chatType), timeBegin, timeEnd, perCount, deviceType, requestId);
}

int ConferaBinding::deleteSaveMsg(const rtc::MsgDeleteRequest &request) { return confera().deleteSaveMsg(request); }

void ConferaBinding::pushPublishVideoData(
    const unsigned char *data, int length, int width, int height, const std::string &roomId, int index, int type)
{
    // Confera only reads the frame.
    confera().pushPublishVideoData(const_cast<unsigned char *>(data), length, width, height, roomId, index, type);
}

// destroy is static, so ending the library does not go through getInstance() first.
void ConferaBinding::destroy() { rtc::Confera::destroy(); }

} // namespace ZuSdk
