/*
 * Sorts a camera address by the schemes found in its text, gives the FFmpeg protocols that match
 * the result, and strips user information before an address is logged.
 */
#include "rtspurl.h"

#include <QRegularExpression>

StreamMode streamModeOf(const QString &url)
{
    static const struct {
        const char *marker;
        StreamMode mode;
    } network[] = { { "rtsp://", StreamMode::Rtsp }, { "rtmp://", StreamMode::Rtmp }, { "udp://", StreamMode::Udp } };
    int first = -1;
    StreamMode mode = StreamMode::File;
    for (const auto &entry : network) {
        const int at = url.indexOf(QLatin1String(entry.marker));
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            mode = entry.mode;
        }
    }
    if (first >= 0)
        return mode;
    // FFmpeg reads a leading "name:" as a protocol, so any scheme other than file: would leave the machine.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(url);
    if (match.hasMatch() && match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return StreamMode::Unsupported;
    return StreamMode::File;
}

QByteArray protocolWhitelistOf(StreamMode mode)
{
    switch (mode) {
    case StreamMode::Rtsp:
        return QByteArrayLiteral("rtsp,rtp,tcp,udp");
    case StreamMode::Rtmp:
        return QByteArrayLiteral("rtmp,tcp");
    case StreamMode::Udp:
        return QByteArrayLiteral("udp,rtp");
    case StreamMode::File:
        return QByteArrayLiteral("file");
    case StreamMode::Unsupported:
        break;
    }
    return {};
}

QString urlForLog(const QString &url)
{
    QString result;
    int from = 0;
    for (;;) {
        const int marker = url.indexOf(QLatin1String("://"), from);
        if (marker < 0)
            break;
        const int authority = marker + 3;
        int end = authority;
        while (end < url.size() && url.at(end) != QLatin1Char('/') && url.at(end) != QLatin1Char('?')
               && url.at(end) != QLatin1Char('#'))
            ++end;
        const int at = url.lastIndexOf(QLatin1Char('@'), end - 1);
        result += url.mid(from, authority - from);
        from = (at >= authority) ? at + 1 : authority;
        // Text before the next marker is copied by the next round (or the tail below).
    }
    result += url.mid(from);
    return result;
}
