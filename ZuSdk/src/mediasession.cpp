#include "mediasession.h"

#include "rtcmediacallback.h"

#include <QCoreApplication>

namespace ZuSdk {

MediaSession *MediaSession::getInstance()
{
    static MediaSession *const instance = new MediaSession;
    return instance;
}

MediaSession::MediaSession()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

MediaSession::~MediaSession() = default;

bool MediaSession::restartsAfter(bool ok, int code) { return !ok && code != rtc::RtcMediaCallback::ErrorNotAnnounced; }

} // namespace ZuSdk
