#pragma once
// The desktop share's capture thread: grabs screen 0 at a fixed rate, converts each grab from BGRA to
// I420 of the stream size (letter-boxed on the shared-memory path, stretched on the "gdi" path chosen by
// ZuConfig.ini) and hands every frame to the sink, on this thread. startCapture and stopCapture belong
// to the GUI thread. A run that ends by itself (set-up failure, grabs failing for kGiveUpMs) emits
// captureFailed; stopCapture never does.
#include <QRect>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class ScreenGrabber;

// Time of the capture loop: steady nanoseconds and sleeps. Replaceable so tests can drive the pacing.
class CaptureClock
{
public:
    virtual ~CaptureClock();
    virtual int64_t nowNs();
    virtual void sleepUs(int64_t microseconds);
};

class ScreenCapture : public QThread
{
    Q_OBJECT
public:
    // One I420 frame: Y (width x height), then U and V ((width x height) / 4 each), rows without padding.
    using FrameSink = std::function<void(const QByteArray &frame, int width, int height)>;
    using GrabberFactory = std::function<std::unique_ptr<ScreenGrabber>()>;

    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1080;
    static constexpr int kGiveUpMs = 2000;

    // Reads "grubtype"/"gdi" from configPath (default: defaultConfigPath; the plug-in passes the user's copy
    // of the shipped file), writing "gdi" = false when the group is missing.
    explicit ScreenCapture(QObject *parent = nullptr, const QString &configPath = QString());
    ~ScreenCapture() override;

    // "ZuConfig.ini" in the user's application-local data folder.
    static QString defaultConfigPath();
    // The frame rate kept to 1..60; the size to positive even values of at most 1920 x 1080, where a
    // missing or non-positive side gives 1920 x 1080.
    static int clampFps(int fps);
    static QSize clampStreamSize(int width, int height);
    // The part of a target x target frame that a w x h source fills with its aspect ratio kept; a null
    // rectangle when the ratios are equal.
    static QRect letterBox(int w, int h, int targetWidth, int targetHeight);
    static int64_t periodUs(int fps) { return 1000000 / fps; }
    static int errorSleepMs(int fps) { return 1000 / fps; }

    void setFrameSink(FrameSink sink);
    bool isGdiGrub() const { return m_isGdiGrub; }
    // Test seams; set while the thread does not run.
    void setGrabberFactory(GrabberFactory factory);
    void setClock(std::shared_ptr<CaptureClock> clock);

    void startCapture(int screenIndex, int fps, int width, int height);
    // Ends the run and waits for the thread (at most one period plus one grab).
    void stopCapture();

signals:
    void captureFailed();

protected:
    void run() override;

private:
    bool duplicationGrub(); // true when the run ended by itself
    bool gdiGrub();
    bool failedTooLong(int64_t *firstFailureNs);

    std::atomic<bool> m_isRunning { false };
    int m_screenIndex = 0;
    int m_width = 0;
    int m_height = 0;
    int m_fps = 5;
    bool m_isGdiGrub = false;
    QRect m_gdiRect; // the screen in device pixels, read on the GUI thread
    FrameSink m_frameSink;
    GrabberFactory m_grabberFactory;
    std::shared_ptr<CaptureClock> m_clock;
};
