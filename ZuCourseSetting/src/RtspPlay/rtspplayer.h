#pragma once
// Plays a network camera (rtsp://, rtmp://, udp://) on its own thread: opens it with FFmpeg, decodes,
// hands I420 pictures and interleaved audio to the owner, and reconnects when a running stream breaks.
// A local path or file: URL plays in file mode, which reports only duration and position; any other
// scheme is refused without being opened.
//
// The owner creates, drives (play, stop) and destroys the player in its own thread; play may also be
// called from another thread. yuvDataChanged is emitted in the owner's thread through a one-slot
// hand-off (the newest picture, never a backlog); the other signals come from the player's threads.
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class FFmpegAudioChannel;
class PictureHandOff;
class QTimer;
struct AVFormatContext;
struct OpenStream;

class RtspPlayer : public QThread
{
    Q_OBJECT
public:
    explicit RtspPlayer(QObject *parent = nullptr);
    ~RtspPlayer() override;

    void play(const QString &url);
    void stop(); // returns once the thread has ended (after stoped)

signals:
    void yuvDataChanged(QByteArray data, int width, int height);
    // data_size: bytes of one sample; sample_fmt: FFmpeg's AVSampleFormat of the decoder.
    void audioDataChanged(QByteArray data, int channels, int nb_samples, int data_size, int sample_rate,
                          int sample_fmt);
    void playResult(bool result);
    void stoped();
    void positionChanged(qlonglong pos);      // file mode, milliseconds
    void durationChanged(qlonglong duration); // file mode, whole seconds

protected:
    void run() override;

private:
    enum class Attempt { Failed, Played };

    void onWatchdogTick();
    static int interruptCallback(void *opaque);
    void resetState();
    void setWatchdogActive(bool active);
    QString currentUrl();
    Attempt playOnce(bool &reconnecting);
    bool openDecoders(OpenStream &stream);
    void networkLoop(OpenStream &stream, bool &reconnecting);
    void fileLoop(OpenStream &stream);
    void pauseWhilePlaying(int ms);

    std::atomic<bool> playing { false };
    std::atomic<bool> timedOut { false };
    std::atomic<qint64> openStartedMs { 0 }; // steady clock; 0 while no open is under way
    int openTimeoutMs = 5000;
    QString url; // guarded by urlMutex: play may replace it while the thread reads it
    QMutex urlMutex;
    QTimer *watchdog = nullptr;
    std::atomic<qint64> durationSeconds { 0 };
    std::atomic<qint64> positionMs { 0 };
    bool isFile = false;
    FFmpegAudioChannel *audioChannel = nullptr;
    PictureHandOff *handOff = nullptr;
    std::atomic<bool> finishing { false }; // the run makes no further attempt
};
