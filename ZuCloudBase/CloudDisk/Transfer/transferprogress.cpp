/*
 * Formats transfer sizes and rates and takes the periodic sample behind them. sample() keeps no
 * state itself, so the caller's lastSample and quietSamples must survive from one call to the
 * next.
 */
#include "transferprogress_p.h"

#include <QTimer>

namespace transferprogress {

namespace {

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1); }

} // namespace

QTimer *newSampleTimer(QObject *owner)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(kSampleMs);
    return timer;
}

void holdSamples(QTimer *timer, qint64 doneBytes, qint64 *lastSample)
{
    timer->stop();
    *lastSample = doneBytes;
}

QString sizeText(qint64 doneBytes, qint64 totalBytes)
{
    return megabytes(doneBytes) + QStringLiteral("MB/") + megabytes(totalBytes) + QStringLiteral("MB");
}

QString rateText(qint32 bytesPerSecond)
{
    if (bytesPerSecond >= 1048576)
        return megabytes(bytesPerSecond) + QStringLiteral("MB/s");
    // Whole KiB, cut off: 1048575 gives "1023KB/s" and 1023 gives "0KB/s".
    return QString::number(bytesPerSecond / 1024) + QStringLiteral("KB/s");
}

bool sample(
    qint64 doneBytes, qint64 totalBytes, qint64 *lastSample, qint32 *speed, qint32 *remainingTime, int *quietSamples)
{
    *speed = qint32(doneBytes - *lastSample);
    *lastSample = doneBytes;
    // Also guards the division. With 10 MiB in all, 2 MiB done and 1 MiB at the last sample, 8 MiB
    // remain at 1 MiB/s, so 8 seconds.
    if (*speed != 0) {
        *remainingTime = qint32((totalBytes - doneBytes) / *speed);
        return true;
    }
    if (*quietSamples < 3) {
        ++*quietSamples;
        return false;
    }
    *quietSamples = 0;
    *remainingTime = kUnknownTime;
    return true;
}

} // namespace transferprogress
