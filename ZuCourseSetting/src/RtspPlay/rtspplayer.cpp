/*
 * Plays a URL on its own thread: run repeats playOnce, which opens the stream and its decoders and
 * then enters networkLoop for live sources or fileLoop for files. Live pictures leave through the
 * hand-off and live sound through audioDataChanged, while file packets go to paced worker channels
 * that report the position. The playing flag is the common stop switch, polled by the loops, the
 * pauses and FFmpeg's interrupt callback. A failed first open ends the run; a live stream lost
 * later is reopened until it works or playing is cleared.
 */
#include "rtspplayer.h"

#include "ffmpegchannel.h"
#include "picturehandoff.h"
#include "rtsppicture.h"
#include "rtspurl.h"

#include <QDebug>
#include <QTimer>

#include <chrono>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

namespace {

constexpr int kWatchdogIntervalMs = 100;
constexpr int kRetryPauseMs = 500;
constexpr int kReadErrorPauseMs = 200;
// Limits count packets and are tested with >, so the video queue can reach 101 before the reader
// waits.
constexpr int kVideoQueueLimit = 100;
constexpr int kAudioQueueLimit = 200;
constexpr unsigned kReaderPollUs = 10000;
// Socket time-out of a stalled camera, microseconds.
constexpr const char *kSocketTimeoutUs = "2000000";

// A steady clock keeps time-outs and pauses unaffected by changes of the system time.
qint64 steadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

AVCodecContext *openDecoder(const AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext *context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) != 0) {
        qDebug() << "Could not open codec.\n";
        // This also sets context to null, so the return below reports the failure.
        avcodec_free_context(&context);
    }
    return context;
}

// Socket time-outs per protocol, and the protocols the URL may reach.
AVDictionary *openOptions(StreamMode mode)
{
    // The first av_dict_set allocates the dictionary; the caller frees it.
    AVDictionary *options = nullptr;
    if (mode == StreamMode::Rtsp) {
        av_dict_set(&options, "timeout", kSocketTimeoutUs, 0);
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
    } else if (mode == StreamMode::Udp) {
        av_dict_set(&options, "timeout", kSocketTimeoutUs, 0);
    } else if (mode == StreamMode::Rtmp) {
        // The RTMP protocol reads "timeout" as a listen time-out and would turn into a server.
        av_dict_set(&options, "rw_timeout", kSocketTimeoutUs, 0);
    }
    av_dict_set(&options, "protocol_whitelist", protocolWhitelistOf(mode).constData(), 0);
    return options;
}

// Each attempt initialises FFmpeg's network layer and releases it again.
struct NetworkScope
{
    NetworkScope() { avformat_network_init(); }
    ~NetworkScope() { avformat_network_deinit(); }
};

} // namespace

// Everything one attempt opened; released on every way out of the attempt.
struct OpenStream
{
    AVFormatContext *format = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;

    // The FFmpeg free functions accept null, so an attempt that failed halfway is released the
    // same way as a complete one.
    ~OpenStream()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        if (format) {
            avformat_flush(format);
            avformat_close_input(&format);
        }
    }
};

RtspPlayer::RtspPlayer(QObject *parent)
    : QThread(parent)
    , watchdog(new QTimer(this))
    , handOff(new PictureHandOff(this))
{
    watchdog->setInterval(kWatchdogIntervalMs);
    connect(watchdog, &QTimer::timeout, this, &RtspPlayer::onWatchdogTick);
    // The hand-off lives in the thread that created the player, so yuvDataChanged is emitted
    // there, whereas audioDataChanged is emitted on the player thread.
    connect(handOff, &PictureHandOff::delivered, this, &RtspPlayer::yuvDataChanged);
}

RtspPlayer::~RtspPlayer()
{
    watchdog->stop();
    if (playing) {
        // Clearing the flag makes the interrupt callback abort a blocking FFmpeg call, so the wait
        // does not have to sit out a socket time-out.
        playing = false;
        wait();
        resetState();
    }
    // Covers a run that cleared playing itself at the end of a file but has not yet left run().
    if (isRunning())
        wait();
    qDebug() << "RtspPlayer::~RtspPlayer";
}

void RtspPlayer::play(const QString &newUrl)
{
    // A stop in progress, or a run that makes no further attempt: let it end so that start() starts anew.
    if (isRunning() && (!playing || finishing))
        wait(1000);
    {
        QMutexLocker guard(&urlMutex);
        url = newUrl;
    }
    playing = true;
    // QThread ignores start() while the thread runs; a run that is reconnecting picks up the new
    // URL at its next attempt.
    start();
    setWatchdogActive(true);
}

void RtspPlayer::stop()
{
    setWatchdogActive(false);
    if (playing) {
        // Flag first, then wait, then reset: the state is cleared only once the player thread no
        // longer writes to it.
        playing = false;
        wait();
        resetState();
    }
    // Comes after the wait, because the player thread could offer another picture until then; a
    // delivery still queued finds the slot empty.
    handOff->clear();
}

void RtspPlayer::setWatchdogActive(bool active)
{
    // QTimer must be driven from its own thread; play may come from another.
    QMetaObject::invokeMethod(watchdog, active ? "start" : "stop", Qt::AutoConnection);
}

void RtspPlayer::resetState()
{
    timedOut = false;
    playing = false;
    openStartedMs = 0;
    durationSeconds = 0;
    positionMs = 0;
}

void RtspPlayer::onWatchdogTick()
{
    // Zero means that no open is in progress. The value is read once, so the player thread cannot
    // set it to 0 between the test and the subtraction.
    const qint64 started = openStartedMs;
    if (started > 0 && steadyNowMs() - started >= openTimeoutMs)
        timedOut = true;
}

// FFmpeg polls this during blocking calls and aborts them on a non-zero result. It stays set for
// the life of the stream, so it interrupts reads as well as the open.
int RtspPlayer::interruptCallback(void *opaque)
{
    const auto *player = static_cast<RtspPlayer *>(opaque);
    if (!player)
        return 0;
    return (!player->playing || player->timedOut) ? 1 : 0;
}

QString RtspPlayer::currentUrl()
{
    QMutexLocker guard(&urlMutex);
    return url;
}

void RtspPlayer::pauseWhilePlaying(int ms)
{
    // In short steps, so that stop() is not held up by a pause.
    const qint64 until = steadyNowMs() + ms;
    while (playing && steadyNowMs() < until)
        av_usleep(10000);
}

void RtspPlayer::run()
{
    qDebug() << "start rtsp play" << QThread::currentThreadId();
    // False while the run may still make attempts; once it is true, play waits for the thread to
    // end before starting it again.
    finishing = false;
    isFile = streamModeOf(currentUrl()) == StreamMode::File;
    bool reconnecting = false;
    for (;;) {
        if (reconnecting)
            qDebug() << "start reconnect";
        if (playOnce(reconnecting) == Attempt::Failed) {
            // Only a failure of the very first open is reported and final; when reconnecting, the
            // loop pauses and tries again. The stoped signal follows in both cases.
            if (!reconnecting) {
                finishing = true;
                emit playResult(false);
                break;
            }
            pauseWhilePlaying(kRetryPauseMs);
        }
        // Another attempt needs both flags: a finished file leaves reconnecting false, and stop
        // clears playing.
        if (!(playing && reconnecting))
            break;
    }
    finishing = true;
    emit stoped();
    qDebug() << "stop rtsp play" << QThread::currentThreadId();
}

// Failed means the stream or its decoders could not be opened; Played is returned once they were,
// however playback ended. A failed attempt leaves reconnecting as it was, so run keeps retrying.
RtspPlayer::Attempt RtspPlayer::playOnce(bool &reconnecting)
{
    // Taken once, so that the mode, the log text and the open all refer to the same URL even if
    // play changes it meanwhile.
    const QString target = currentUrl();
    const StreamMode mode = streamModeOf(target);
    const QString shownUrl = urlForLog(target);
    if (mode == StreamMode::Unsupported) {
        qDebug() << "can't open the file." << shownUrl << reconnecting << "(unsupported scheme)";
        return Attempt::Failed;
    }
    // Declared before stream and therefore destroyed after it: the connection is closed before the
    // network layer is released.
    const NetworkScope network;
    OpenStream stream;
    stream.format = avformat_alloc_context();
    if (!stream.format)
        return Attempt::Failed;
    // Must be in place before the open, or neither stop nor the watchdog could interrupt it.
    stream.format->interrupt_callback.callback = &RtspPlayer::interruptCallback;
    stream.format->interrupt_callback.opaque = this;

    AVDictionary *options = openOptions(mode);

    // A non-zero start time arms the watchdog, which sets timedOut once openTimeoutMs has passed.
    openStartedMs = steadyNowMs();
    const int opened = avformat_open_input(&stream.format, target.toUtf8().constData(), nullptr, &options);
    // Disarm first, then clear the flag: a tick that begins in between no longer sets timedOut,
    // which would otherwise abort the reads that follow.
    openStartedMs = 0;
    timedOut = false;
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    // A failed open has already freed the context and set the pointer to null, so the destructor
    // skips it.
    if (opened != 0) {
        qDebug() << "can't open the file." << shownUrl << reconnecting;
        return Attempt::Failed;
    }
    if (avformat_find_stream_info(stream.format, nullptr) < 0) {
        qDebug() << "Could't find stream infomation.\n";
        return Attempt::Failed;
    }
    const QByteArray dumpName = shownUrl.toUtf8();
    for (unsigned i = 0; i < stream.format->nb_streams; ++i)
        av_dump_format(stream.format, int(i), dumpName.constData(), 0);
    if (!openDecoders(stream))
        return Attempt::Failed;

    // Cleared only after the decoders are open. From here on only networkLoop asks for another
    // attempt, and playResult(true) is repeated after each successful reconnect.
    reconnecting = false;
    isFile = mode == StreamMode::File;
    emit playResult(true);
    stream.packet = av_packet_alloc();
    stream.frame = av_frame_alloc();
    if (!stream.packet || !stream.frame)
        return Attempt::Played;
    qDebug() << "start decoder";
    if (isFile)
        fileLoop(stream);
    else
        networkLoop(stream, reconnecting);
    return Attempt::Played;
}

bool RtspPlayer::openDecoders(OpenStream &stream)
{
    // With several streams of one type, the last one is used.
    for (unsigned i = 0; i < stream.format->nb_streams; ++i) {
        const AVMediaType type = stream.format->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO)
            stream.videoIndex = int(i);
        else if (type == AVMEDIA_TYPE_AUDIO)
            stream.audioIndex = int(i);
    }
    if (stream.videoIndex < 0) {
        qDebug() << "Didn't find a video stream.\n";
        return false;
    }
    // Audio is optional: without a decoder stream.audio stays null and its packets are discarded.
    // Video is required.
    if (stream.audioIndex >= 0)
        stream.audio = openDecoder(stream.format->streams[stream.audioIndex]);
    const AVStream *video = stream.format->streams[stream.videoIndex];
    if (!avcodec_find_decoder(video->codecpar->codec_id)) {
        qDebug() << "Codec not found.\n";
        return false;
    }
    stream.video = openDecoder(video);
    return stream.video != nullptr;
}

void RtspPlayer::networkLoop(OpenStream &stream, bool &reconnecting)
{
    RtspPictureBuilder pictures;
    auto readPacket = [&stream] {
        const int result = av_read_frame(stream.format, stream.packet);
        if (result == AVERROR_EOF || (stream.format->pb && avio_feof(stream.format->pb)))
            qDebug() << "read end";
        return result;
    };
    while (playing) {
        // A stalled camera fails the read through the socket time-out; one retry, then reconnect.
        if (readPacket() < 0 && readPacket() < 0) {
            qDebug() << "read error" << this << "start reconnet";
            pauseWhilePlaying(kReadErrorPauseMs);
            reconnecting = true;
            break;
        }
        if (stream.packet->stream_index == stream.videoIndex) {
            if (!decodeVideoPacket(stream.video, stream.packet, stream.frame))
                continue;
            // The stop may have come while decoding; the frame is then discarded instead of being
            // offered.
            if (!playing) {
                av_frame_unref(stream.frame);
                break;
            }
            QByteArray data;
            int width = 0;
            int height = 0;
            // build copies the pixels, so the frame can be released right after it.
            if (pictures.build(stream.frame, &data, &width, &height))
                handOff->offer(std::move(data), width, height);
            av_frame_unref(stream.frame);
        } else if (stream.audio && stream.packet->stream_index == stream.audioIndex) {
            const int sent = avcodec_send_packet(stream.audio, stream.packet);
            av_packet_unref(stream.packet);
            if (sent < 0 || avcodec_receive_frame(stream.audio, stream.frame) < 0) {
                av_frame_unref(stream.frame);
                continue;
            }
            const QByteArray samples = rtspAudioBuffer(stream.frame, stream.audio->sample_fmt);
            if (!samples.isEmpty())
                emit audioDataChanged(samples, stream.frame->ch_layout.nb_channels, stream.frame->nb_samples,
                                      av_get_bytes_per_sample(stream.audio->sample_fmt), stream.frame->sample_rate,
                                      stream.audio->sample_fmt);
            av_frame_unref(stream.frame);
        } else {
            av_packet_unref(stream.packet);
        }
    }
}

void RtspPlayer::fileLoop(OpenStream &stream)
{
    // FFmpeg gives the duration in microseconds: 90500000 becomes 90 whole seconds. An unknown
    // duration is negative and becomes 0.
    durationSeconds = stream.format->duration > 0 ? stream.format->duration / 1000000 : 0;
    qDebug() << "duration:" << durationSeconds;
    std::unique_ptr<FFmpegAudioChannel> audio;
    if (stream.audio) {
        audio = std::make_unique<FFmpegAudioChannel>(stream.audioIndex, stream.audio);
        const AVRational base = stream.format->streams[stream.audioIndex]->time_base;
        audio->setTimeBase(base.num, base.den);
        audio->startWorker();
    }
    audioChannel = audio.get();
    const AVStream *videoStream = stream.format->streams[stream.videoIndex];
    auto video = std::make_unique<FFmpegVideoChannel>(stream.videoIndex, stream.video);
    video->setTimeBase(videoStream->time_base.num, videoStream->time_base.den);
    // 30000/1001 is 29.97, which setFrameRate truncates to 29; an unknown rate is passed as 0.0
    // and keeps the default.
    video->setFrameRate(videoStream->avg_frame_rate.den != 0
                            ? double(videoStream->avg_frame_rate.num) / videoStream->avg_frame_rate.den
                            : 0.0);
    video->setAudioChannel(audio.get());
    // The report runs on the video worker, so positionChanged is emitted from that thread.
    video->setPositionReport([this](qint64 ms) {
        positionMs = ms;
        qDebug() << "video pos:" << durationSeconds << ms;
        emit positionChanged(ms);
    });
    video->startWorker();
    emit durationChanged(durationSeconds);

    // One reader feeds both queues, so either one over its limit pauses reading for both.
    auto queuesFull = [&] {
        return video->queuedPackets() > kVideoQueueLimit || (audio && audio->queuedPackets() > kAudioQueueLimit);
    };
    // Drained, or a worker that gave up will never drain its queue.
    auto drained = [&] {
        const bool videoDone = video->queuedPackets() == 0 || !video->isRunning();
        const bool audioDone = !audio || audio->queuedPackets() == 0 || !audio->isRunning();
        return videoDone && audioDone;
    };
    while (playing) {
        if (queuesFull()) {
            av_usleep(kReaderPollUs);
            continue;
        }
        AVPacket *packet = av_packet_alloc();
        const int result = av_read_frame(stream.format, packet);
        if (result == AVERROR_EOF) {
            av_packet_free(&packet);
            // Let the workers use up what is queued; a stop ends this wait early.
            while (playing && !drained())
                av_usleep(kReaderPollUs);
            // Marks the normal end, so that run makes no further attempt and a later play starts
            // anew.
            playing = false;
            break;
        }
        if (result < 0) {
            av_packet_free(&packet);
            break;
        }
        // pushPacket takes over the packet; without an audio channel, audio packets reach the last
        // branch and are freed.
        if (audio && packet->stream_index == stream.audioIndex)
            audio->pushPacket(packet);
        else if (packet->stream_index == stream.videoIndex)
            video->pushPacket(packet);
        else
            av_packet_free(&packet);
    }
    // Video goes first because its worker reads the audio clock. Both resets join their worker and
    // free its queue before the caller's OpenStream releases the decoders they use.
    video.reset();
    audioChannel = nullptr;
    audio.reset();
}
