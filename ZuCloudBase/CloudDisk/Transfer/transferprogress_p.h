#pragma once
// What the upload and download tasks show of their progress alike: the size and rate texts and the
// once-a-second sample of speed and time left. GUI thread.
#include <QString>

class QObject;
class QTimer;

namespace transferprogress {

constexpr int kSampleMs = 1000;
constexpr int kUnknownTime = 1000000; // the time left while nothing moves

// "1.5MB/10.0MB".
QString sizeText(qint64 doneBytes, qint64 totalBytes);
// "1.5MB/s" from 1 MiB/s up, "512KB/s" below.
QString rateText(qint32 bytesPerSecond);

// The task's sample timer (kSampleMs), a child of owner, not started.
QTimer *newSampleTimer(QObject *owner);
// A pause: no samples until the timer starts again, and the next one counts from doneBytes.
void holdSamples(QTimer *timer, qint64 doneBytes, qint64 *lastSample);
// One sample: the speed since the last one, and the time left at that speed. A list keeps showing the
// last time left through three quiet samples in a row (counted in quietSamples, one counter per kind
// of task), and shows kUnknownTime at the fourth. False when nothing is to be shown.
bool sample(
    qint64 doneBytes, qint64 totalBytes, qint64 *lastSample, qint32 *speed, qint32 *remainingTime, int *quietSamples);

} // namespace transferprogress
