#pragma once
// The second stream's profile as "video.ini" gives it (group "video_codec"), with the stream kept within
// what the capture and the media library's frame buffer can carry. GUI thread.
#include <QString>

struct ShareProfile
{
    int width = 1920;
    int height = 1080;
    int fps = 15;
    int maxBitrate = 6000;
    int encodeLevel = 9;
    int codec = 3;
};

// A missing file or key gives the defaults above; a side of 0 or less gives 1920 x 1080; sizes are
// made even and at most 1920 x 1080, the frame rate kept to 1..60.
ShareProfile readShareProfile(const QString &videoIniPath);
