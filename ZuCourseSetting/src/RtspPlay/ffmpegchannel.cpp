/*
 * Decodes one stream per worker thread: packets wait in a mutex-guarded queue, the worker feeds
 * them to the codec and passes each frame to the subclass's handleFrame. Audio frames only advance
 * a clock, while video frames report their position and sleep to keep real-time pace, against that
 * clock when an audio channel is set. Time base, frame rate, audio channel and position report are
 * read by the worker without a lock, so set them before startWorker. The audio channel must
 * outlive the video worker.
 */
#include "ffmpegchannel.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mathematics.h>
#include <libavutil/time.h>
}

FFmpegBaseChannel::FFmpegBaseChannel(int streamIndex, AVCodecContext *codecContext)
    : streamIndex(streamIndex)
    , codecContext(codecContext)
{
}

FFmpegBaseChannel::~FFmpegBaseChannel()
{
    // Join before freeing, because the worker pops from the same queue. If a subclass destructor
    // has already joined it, this call finds nothing to join.
    FFmpegBaseChannel::stopWorker();
    for (AVPacket *packet : packetQueue)
        av_packet_free(&packet);
}

void FFmpegBaseChannel::startWorker()
{
    // The exchange lets a second start during a run return without touching the thread.
    if (running.exchange(true))
        return;
    if (worker.joinable())
        worker.join(); // a worker that gave up on its own
    worker = std::thread([this] { decodeLoop(); });
}

void FFmpegBaseChannel::stopWorker()
{
    // The worker checks the flag between packets and frames, so the join can last as long as one
    // sleep in handleFrame. Never call this from the worker: a thread cannot join itself.
    running = false;
    if (worker.joinable())
        worker.join();
}

void FFmpegBaseChannel::pushPacket(AVPacket *packet)
{
    if (!packet)
        return;
    std::lock_guard<std::mutex> guard(queueMutex);
    packetQueue.push_back(packet);
}

bool FFmpegBaseChannel::popPacket(AVPacket **packet)
{
    std::lock_guard<std::mutex> guard(queueMutex);
    if (packetQueue.empty())
        return false;
    *packet = packetQueue.front();
    packetQueue.pop_front();
    return true;
}

int FFmpegBaseChannel::queuedPackets()
{
    std::lock_guard<std::mutex> guard(queueMutex);
    return int(packetQueue.size());
}

void FFmpegBaseChannel::setTimeBase(int numerator, int denominator)
{
    timeBase[0] = numerator;
    timeBase[1] = denominator > 0 ? denominator : 1;
}

double FFmpegBaseChannel::secondsOf(qint64 pts) const
{
    return double(pts) * timeBase[0] / timeBase[1];
}

qint64 FFmpegBaseChannel::millisecondsOf(qint64 pts) const
{
    // Exact integer truncation: 512 / 12800 s is 40 ms, not 39.
    return av_rescale_q_rnd(pts, AVRational { timeBase[0], timeBase[1] }, AVRational { 1, 1000 }, AV_ROUND_DOWN);
}

void FFmpegBaseChannel::runDecodeLoop(bool anyNonZeroSendFails)
{
    while (running) {
        AVPacket *packet = nullptr;
        if (!popPacket(&packet)) {
            // An empty queue is not the end of the stream; the worker polls again every 2 ms until
            // it is stopped.
            av_usleep(2000);
            continue;
        }
        const int sent = avcodec_send_packet(codecContext, packet);
        av_packet_free(&packet);
        if (anyNonZeroSendFails ? sent != 0 : sent < 0)
            break;
        while (running) {
            AVFrame *frame = av_frame_alloc();
            const int received = avcodec_receive_frame(codecContext, frame);
            if (received < 0) {
                av_frame_free(&frame);
                // The decoder wants more input, so go on with the next packet; any other error
                // ends the worker.
                if (received == AVERROR(EAGAIN))
                    break;
                running = false; // the reader stops waiting for this queue to drain
                return;
            }
            handleFrame(frame);
            av_frame_free(&frame);
        }
    }
    running = false;
}

FFmpegAudioChannel::~FFmpegAudioChannel()
{
    stopWorker(); // before this part is gone: the worker calls handleFrame
}

void FFmpegAudioChannel::decodeLoop()
{
    runDecodeLoop(true);
}

void FFmpegAudioChannel::handleFrame(AVFrame *frame)
{
    const qint64 pts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE)
        audioClock = secondsOf(pts);
}

FFmpegVideoChannel::FFmpegVideoChannel(int streamIndex, AVCodecContext *codecContext)
    : FFmpegBaseChannel(streamIndex, codecContext)
{
}

FFmpegVideoChannel::~FFmpegVideoChannel()
{
    stopWorker();
}

void FFmpegVideoChannel::decodeLoop()
{
    runDecodeLoop(false);
}

void FFmpegVideoChannel::setFrameRate(double framesPerSecond)
{
    if (std::isfinite(framesPerSecond) && int(framesPerSecond) > 0)
        fps = int(framesPerSecond);
}

void FFmpegVideoChannel::handleFrame(AVFrame *frame)
{
    const double frameDelay = 1.0 / fps + frame->repeat_pict / (2 * fps);
    const qint64 rawPts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
    if (rawPts == AV_NOPTS_VALUE)
        return;
    const double pts = secondsOf(rawPts);
    const qint64 ms = millisecondsOf(rawPts);
    if (ms != lastPositionMs && positionReport)
        positionReport(ms);
    const double diff = pts - lastPts;
    // With fps 25 and no repeat, a step of 0.04 s is used as it is, while a step back or a jump of
    // 0.5 s falls back to the frame delay of 0.04 s.
    const double delay = (diff > 0 && diff <= 0.1) ? diff : frameDelay;
    lastPositionMs = ms;
    lastPts = pts;
    if (!audioChannel) {
        av_usleep(unsigned(delay * 1000000));
        return;
    }
    const double sync = pts - audioChannel->clock();
    if (sync > 1.0)
        return;
    // At fps 25 a frame 0.2 s ahead of the audio sleeps 0.24 s; one at most 0.03 s ahead, or late,
    // does not sleep.
    if (sync > 0.03)
        av_usleep(unsigned((sync + frameDelay) * 1000000));
    // Late by 0.05 s or more: the frame is dropped; the picture is not passed on in either case.
}
