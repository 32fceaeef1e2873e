/*
 * Reads the second stream's settings from one ini group; size and frame rate pass through
 * ScreenCapture's clamps, the other three go on as read.
 */
#include "shareprofile.h"

#include "coption.h"
#include "screencapture.h"

ShareProfile readShareProfile(const QString &videoIniPath)
{
    COption option(videoIniPath);
    const QString group = QStringLiteral("video_codec");
    auto value = [&](const char *key, int fallback) {
        return option.getOption(group, QLatin1String(key), fallback).toInt();
    };
    ShareProfile profile;
    // The fallback of 0 for a missing side leaves the default size to the clamp.
    const QSize size = ScreenCapture::clampStreamSize(value("secondwidth", 0), value("secondheight", 0));
    profile.width = size.width();
    profile.height = size.height();
    profile.fps = ScreenCapture::clampFps(value("maxframerate2", 15));
    profile.maxBitrate = value("maxbitrate2", 6000);
    profile.encodeLevel = value("encodeLevel2", 9);
    profile.codec = value("codec2", 3);
    return profile;
}
