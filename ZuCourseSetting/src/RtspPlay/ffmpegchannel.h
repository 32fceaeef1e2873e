#pragma once
// File mode's decoding workers: one per stream, fed with packets by the player's reader and paced in
// real time. Each owns its packet queue; the decoder context belongs to the player.
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

class FFmpegBaseChannel
{
public:
    FFmpegBaseChannel(int streamIndex, AVCodecContext *codecContext);
    virtual ~FFmpegBaseChannel(); // stops the worker, frees every queued packet
    FFmpegBaseChannel(const FFmpegBaseChannel &) = delete;
    FFmpegBaseChannel &operator=(const FFmpegBaseChannel &) = delete;

    virtual void startWorker();
    virtual void stopWorker();
    virtual void decodeLoop() {}

    void pushPacket(AVPacket *packet); // takes ownership; a null packet is ignored
    bool popPacket(AVPacket **packet);
    int queuedPackets();
    bool isRunning() const { return running; } // false once the worker stopped or gave up

    void setTimeBase(int numerator, int denominator);

protected:
    // The common worker: pop, send, receive every frame into handleFrame. A send result counts as a
    // failure when it is negative, or any non-zero one when anyNonZeroSendFails.
    void runDecodeLoop(bool anyNonZeroSendFails);
    virtual void handleFrame(AVFrame *frame) = 0;
    double secondsOf(qint64 pts) const;
    qint64 millisecondsOf(qint64 pts) const;

    const int streamIndex;
    AVCodecContext *const codecContext;
    std::list<AVPacket *> packetQueue;
    std::mutex queueMutex;
    std::atomic<bool> running { false };
    std::thread worker;
    int timeBase[2] = { 0, 1 };
};

class FFmpegAudioChannel : public FFmpegBaseChannel
{
public:
    using FFmpegBaseChannel::FFmpegBaseChannel;
    ~FFmpegAudioChannel() override;
    void decodeLoop() override;
    double clock() const { return audioClock; }

protected:
    void handleFrame(AVFrame *frame) override;

private:
    std::atomic<double> audioClock { 0.0 }; // pts of the last decoded frame, seconds; read by the video worker
};

class FFmpegVideoChannel : public FFmpegBaseChannel
{
public:
    using PositionReport = std::function<void(qint64 positionMs)>;

    FFmpegVideoChannel(int streamIndex, AVCodecContext *codecContext);
    ~FFmpegVideoChannel() override;
    void decodeLoop() override;

    void setAudioChannel(FFmpegAudioChannel *channel) { audioChannel = channel; }
    // A rate that truncates to 0 (or is not a number) keeps the default 30: the frame delay divides by it.
    void setFrameRate(double framesPerSecond);
    void setPositionReport(PositionReport report) { positionReport = std::move(report); }

protected:
    void handleFrame(AVFrame *frame) override;

private:
    qint64 lastPositionMs = -1;
    FFmpegAudioChannel *audioChannel = nullptr; // not owned
    int fps = 30;
    PositionReport positionReport;
    double lastPts = 0.0;
};
