#pragma once
// How the stream player treats a camera URL: which mode plays it, which FFmpeg protocols it may reach,
// and the form in which it may be logged.
#include <QByteArray>
#include <QString>

enum class StreamMode {
    Rtsp,        // "rtsp://" anywhere in the text
    Rtmp,        // "rtmp://"
    Udp,         // "udp://"
    File,        // a local path or a "file:" URL
    Unsupported, // any other scheme (http:, https:, ...): never opened
};

// The network scheme that appears first in the text decides; without one, a local path or "file:" is a file.
StreamMode streamModeOf(const QString &url);

// FFmpeg's "protocol_whitelist" for the mode, so that a stream or a playlist cannot pull local files
// and a file cannot pull network streams. Empty for Unsupported.
QByteArray protocolWhitelistOf(StreamMode mode);

// The URL with the user information ("user:password@") of every authority removed, for log lines and
// av_dump_format.
QString urlForLog(const QString &url);
