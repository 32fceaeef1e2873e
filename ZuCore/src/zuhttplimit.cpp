#include "zuhttplimit.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace ZuHttpLimit {

namespace {

constexpr char kBreachProperty[] = "zuHttpLimitBreach";

std::atomic<int> deadlineCapMs { 0 };

// Host and path only: a query may carry a token.
QString shown(const QUrl &url) { return url.host() + url.path(); }

void abortFor(QNetworkReply *reply, Breach breach)
{
    if (reply->isFinished() || breachOf(reply) != Breach::None)
        return;
    reply->setProperty(kBreachProperty, int(breach));
    reply->abort();
}

void checkSize(QNetworkReply *reply, qint64 bytes, qint64 maxBytes)
{
    if (bytes <= maxBytes || breachOf(reply) != Breach::None)
        return;
    qWarning().noquote() << "HTTP reply from" << shown(reply->url()) << "passes" << maxBytes << "bytes; aborted";
    abortFor(reply, Breach::TooLarge);
}

void watchDeadline(QNetworkReply *reply, int deadlineMs)
{
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, deadlineMs] {
        if (reply->isFinished())
            return;
        qWarning().noquote() << "HTTP reply from" << shown(reply->url()) << "not complete within" << deadlineMs
                             << "ms; aborted";
        abortFor(reply, Breach::Deadline);
    });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(deadlineMs);
}

// Each span of stallMs must bring kStallFloorBytes: a trickle of a byte now and then keeps Qt's transfer
// time-out from firing, and a total deadline would cut a large file on a slow link.
void watchStall(QNetworkReply *reply, int stallMs)
{
    auto received = std::make_shared<qint64>(0);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [received](qint64 bytes, qint64) { *received = std::max(*received, bytes); });
    auto *span = new QTimer(reply);
    QObject::connect(span, &QTimer::timeout, reply, [reply, stallMs, received, atSpanStart = qint64(0)]() mutable {
        if (reply->isFinished())
            return;
        const qint64 brought = *received - atSpanStart;
        atSpanStart = *received;
        if (brought >= kStallFloorBytes)
            return;
        qWarning().noquote() << "HTTP reply from" << shown(reply->url()) << "brought" << brought << "bytes in"
                             << stallMs << "ms; stalled, aborted";
        abortFor(reply, Breach::Stalled);
    });
    QObject::connect(reply, &QNetworkReply::finished, span, &QTimer::stop);
    span->start(stallMs);
}

} // namespace

void prepare(QNetworkRequest &request) { request.setRawHeader("Accept-Encoding", "identity"); }

QNetworkReply *guard(QNetworkReply *reply, Limits limits)
{
    if (!reply)
        return reply;
    Q_ASSERT(limits.deadlineMs > 0 || limits.stallMs > 0);
    if (limits.deadlineMs <= 0 && limits.stallMs <= 0) {
        qWarning() << "HTTP guard without a deadline or a stall limit; the default deadline holds";
        limits.deadlineMs = kJsonReply.deadlineMs;
    }
    const int cap = deadlineCapMs.load();
    const auto capped = [cap](int ms) { return cap > 0 && ms > 0 ? std::min(cap, ms) : ms; };
    if (limits.deadlineMs > 0)
        watchDeadline(reply, capped(limits.deadlineMs));
    if (limits.stallMs > 0)
        watchStall(reply, capped(limits.stallMs));

    const qint64 maxBytes = limits.maxBytes;
    // Qt's network thread then reads the socket only as the reply's buffer drains. Unlimited, it reads on
    // as long as bytes keep coming, so on a slowed machine an aborted reply's endless sender was drained
    // by that thread until it stopped on its own, the abort waiting behind it and every other request of
    // the manager with it. The buffer holds the cap and as much again (at least 1 MiB): that thread may
    // stop short of the buffer's size by up to one socket read, and a client that reads at the end must
    // still see the breach. Qt hands the size to that thread only once the request is under way there,
    // which for some requests (a body to send) is a turn of the event loop after the reply was made; a
    // size given before is lost, so it is given again on that turn.
    if (maxBytes < std::numeric_limits<qint64>::max() / 4) {
        const qint64 bufferSize = maxBytes + std::max<qint64>(maxBytes, 1024 * 1024) + 1;
        reply->setReadBufferSize(bufferSize);
        QMetaObject::invokeMethod(
            reply, [reply, bufferSize] { reply->setReadBufferSize(bufferSize); }, Qt::QueuedConnection);
    }
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid())
            checkSize(reply, declared.toLongLong(), maxBytes);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
        [reply, maxBytes] { checkSize(reply, reply->bytesAvailable(), maxBytes); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [reply, maxBytes](qint64 received, qint64) { checkSize(reply, received, maxBytes); });
    return reply;
}

Breach breachOf(const QNetworkReply *reply)
{
    const QVariant value = reply ? reply->property(kBreachProperty) : QVariant();
    return value.isValid() ? Breach(value.toInt()) : Breach::None;
}

void setDeadlineCapMs(int ms) { deadlineCapMs.store(std::max(0, ms)); }

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isAllowedHost(const QUrl &url, const QString &serviceAddress, const QStringList &resourceHosts)
{
    if (!isWebAddress(url))
        return false;
    const QString host = url.host().toLower();
    const QUrl service = QUrl::fromUserInput(serviceAddress);
    if (!service.host().isEmpty() && host == service.host().toLower())
        return true;
    return std::any_of(resourceHosts.begin(), resourceHosts.end(),
        [&host](const QString &allowed) { return host == allowed.trimmed().toLower(); });
}

} // namespace ZuHttpLimit
