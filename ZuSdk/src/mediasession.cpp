#include "mediasession.h"

#include "rtcmediacallback.h"

#include "rpcdispatcher.h"

#include <QCoreApplication>

namespace ZuSdk {

MediaSession *MediaSession::getInstance()
{
    static MediaSession *const instance = new MediaSession;
    return instance;
}

MediaSession::MediaSession()
{
    RpcDispatcher::init(); // the value types travel in queued signals and variants from the start
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

MediaSession::~MediaSession() = default;

bool MediaSession::restartsAfter(bool ok, int code) { return !ok && code != rtc::RtcMediaCallback::ErrorNotAnnounced; }

} // namespace ZuSdk
