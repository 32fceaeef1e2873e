#pragma once

// Replies past the shared HTTP limits (zuhttplimit.h), as knobs of the platform stand-in
// (tests/peers/platform): a reply that drips a byte at a time past the deadline (each byte well inside
// the 5 s transfer time-out), bodies past the cap with and without a declared length, and one without
// end. Each client's request must end in its own failure path.

#include "slowdown.h"
#include "zuhttplimit.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

namespace replylimits {

struct Breach
{
    const char *name;
    QJsonObject knobs;
};

// kind Json: the long bodies are success envelopes; Picture: the route's own picture padded with zeros
// (a decoder stops at the picture's end), so in both only the cap can refuse them.
enum class Body { Json, Picture };

inline QList<Breach> breaches(Body kind = Body::Json)
{
    const bool json = kind == Body::Json;
    const char *padded = json ? "bodyBytes" : "padTo";
    const double over = double((json ? ZuHttpLimit::kJsonReply : ZuHttpLimit::kPicture).maxBytes + 1);
    return {
        { "dripping past the deadline", { { "dripMs", 250 }, { padded, 100000 } } },
        { "declared over the cap", { { padded, over } } },
        { "undeclared over the cap", { { padded, over }, { "noLength", true } } },
        { "without end", { { "endless", true } } },
    };
}

// The same for the generic HTTP stand-in (tests/peers/httppeer), which declares every body's length: the
// reply to a path dripped past the deadline, declared past maxBytes, or followed by zeros without end.
inline QList<Breach> httpPeerBreaches(qint64 maxBytes = ZuHttpLimit::kJsonReply.maxBytes)
{
    return {
        { "dripping past the deadline", { { "dripMs", 250 }, { "bodyBytes", 100000 } } },
        { "declared over the cap", { { "bodyBytes", double(maxBytes + 1) } } },
        { "without end", { { "endless", true } } },
    };
}

// For readers of files and of the board's queries, on the generic HTTP stand-in or the cloud API stand-in
// (the same knobs): a reply that drips a byte every 2 s (never quiet long enough for a transfer time-out
// or a wait for the next byte), one declared past maxBytes, and one without end.
inline QList<Breach> readerBreaches(qint64 maxBytes)
{
    return {
        { "dripping a byte every 2 s", { { "dripMs", 2000 }, { "bodyBytes", 100000 } } },
        { "declared over the cap", { { "bodyBytes", double(maxBytes + 1) } } },
        { "without end", { { "endless", true } } },
    };
}

// Whether one of lines is the warning of a guard that gave a reply up (zuhttplimit.cpp).
inline bool hasGuardAbort(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("HTTP reply from")) && line.endsWith(QLatin1String("aborted")))
            return true;
    }
    return false;
}

// Whether knobs are those of a reply past the limits.
inline bool isPastTheLimits(const QJsonObject &knobs)
{
    for (const char *knob : { "dripMs", "bodyBytes", "padTo", "endless" }) {
        if (knobs.contains(QLatin1String(knob)))
            return true;
    }
    return false;
}

// For a row whose knobs drip the reply, every deadline set while it lives is at most 5 s, so the dripping
// peer (hours for its whole body) is given up on in a test's time, while a slowed machine still gets its
// request out before the deadline ends it; other rows keep the real deadline, whatever the load.
class ShortDeadline
{
public:
    explicit ShortDeadline(const QJsonObject &knobs)
    {
        ZuHttpLimit::setDeadlineCapMs(knobs.contains(QStringLiteral("dripMs")) ? 5000 : 0);
    }
    ~ShortDeadline() { ZuHttpLimit::setDeadlineCapMs(0); }
    ShortDeadline(const ShortDeadline &) = delete;
    ShortDeadline &operator=(const ShortDeadline &) = delete;
};

} // namespace replylimits
