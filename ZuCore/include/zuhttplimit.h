#pragma once
// What every HTTP client of the system holds a peer to: a cap on the reply body and an overall deadline
// per request, and the hosts that pictures and documents may be fetched from. No server is trusted for
// sizes: a transfer time-out alone lets a server that sends a byte every few seconds hold a request for
// ever, and a reply read whole can be any size.
//
// A large download is held by a stall limit instead of a total deadline: however long it runs, every
// span of its stall limit must bring a floor of bytes, or it has stalled.
//
// A guarded reply that passes its cap, its deadline or its stall limit is aborted: it finishes at once with
// QNetworkReply::OperationCanceledError and an empty body, so each client's own network-failure path
// handles it. The guard lives on the reply's thread.
#include "zucore_global.h"

#include <QString>
#include <QStringList>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace ZuHttpLimit {

struct Limits
{
    qint64 maxBytes; // of the body as delivered
    int deadlineMs; // from the guard to the end of the reply; 0: none, for a reply held by stallMs
    // When > 0: aborted as soon as a span of this long since the guard (or since the last span) brought
    // less than kStallFloorBytes of the body. A byte now and then does not keep a reply alive.
    int stallMs = 0;
};

// Slower than any link a class runs on; a download that keeps under it for a whole span is stuck.
inline constexpr qint64 kStallFloorBytes = 16 * 1024;

inline constexpr Limits kJsonReply { 1024 * 1024, 30000 };
inline constexpr Limits kPicture { 2 * 1024 * 1024, 30000 };
inline constexpr Limits kBoardPicture { 20 * 1024 * 1024, 30000 };
// The JSON answer to an upload (a picture, a document, a log archive, a crash dump): the deadline also
// covers sending the body.
inline constexpr Limits kUpload { 1024 * 1024, 300000 };
// A file of up to maxBytes that may take long on a slow link (a package, a document, a cloud file's
// range): no total deadline, only the stall limit.
inline constexpr int kDownloadStallMs = 30000;
constexpr Limits download(qint64 maxBytes) { return { maxBytes, 0, kDownloadStallMs }; }

enum class Breach { None, TooLarge, Deadline, Stalled };

// Asks for the body unencoded. Qt inflates a compressed body it asked for itself in whole network reads,
// so a small gzip reply could grow far past any cap before the first count.
ZUCORE_EXPORT void prepare(QNetworkRequest &request);

// Watches reply: aborted when the declared length or the bytes received pass limits.maxBytes, when it
// has not finished within limits.deadlineMs, or when it stalls (limits.stallMs). Bytes are counted as
// they arrive for a client that reads the body at the end; one that reads as it goes is held by Qt's
// progress count (reported at most every 100 ms), which the stall limit reads too. Returns reply.
ZUCORE_EXPORT QNetworkReply *guard(QNetworkReply *reply, Limits limits);

// Why a guarded reply was aborted; None for any other ending.
ZUCORE_EXPORT Breach breachOf(const QNetworkReply *reply);

// Every deadline and stall limit set from now on is at most ms (0: as given). Tests use it to wait less
// for a stalled peer.
ZUCORE_EXPORT void setDeadlineCapMs(int ms);

// An http or https address with a host.
ZUCORE_EXPORT bool isWebAddress(const QUrl &url);

// An http or https address whose host is serviceAddress's (an address or a bare host) or one of
// resourceHosts (compared without case; ports are not compared).
ZUCORE_EXPORT bool isAllowedHost(const QUrl &url, const QString &serviceAddress, const QStringList &resourceHosts);

// The hosts pictures are fetched from: the platform's address and the resource service's hosts. The
// program's own are read by currentPlatformHosts (zuplatformhosts.h).
struct ZUCORE_EXPORT PlatformHosts
{
    bool allows(const QUrl &url) const { return isAllowedHost(url, serviceAddress, resourceHosts); }

    QString serviceAddress;
    QStringList resourceHosts;
};

} // namespace ZuHttpLimit
