/*
 * Runs the capture loop on its own thread and turns each grabbed desktop picture into an I420
 * frame for the sink. startCapture fixes the size, rate and screen rectangle before the thread
 * starts; run then picks a route, and the shared-memory route falls back to the plain one when its
 * set-up fails. Both loops grab, convert, deliver and sleep until m_isRunning is cleared or they
 * give up, and their return value tells run whether to emit captureFailed.
 */
#include "screencapture.h"

#include "duplicationmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

CaptureClock::~CaptureClock() = default;

// The steady clock does not jump when the system time is changed, so only differences between two
// readings have a meaning.
int64_t CaptureClock::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CaptureClock::sleepUs(int64_t microseconds) { std::this_thread::sleep_for(std::chrono::microseconds(microseconds)); }

namespace {

// BGRA of one size to I420 of the stream size, letter-boxed into a canvas that lives for the run: the
// borders are written once, the picture rows on every frame.
class I420Converter
{
public:
    // Both calls accept null, so an open() that stopped halfway is cleaned up too.
    ~I420Converter()
    {
        sws_freeContext(m_scaler);
        av_frame_free(&m_frame);
    }

    // Meant to be called once per object, since it overwrites the frame and scaler pointers
    // without freeing earlier ones.
    bool open(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, bool keepAspect)
    {
        m_sourceWidth = sourceWidth;
        m_targetWidth = targetWidth;
        m_targetHeight = targetHeight;
        m_rect = keepAspect ? ScreenCapture::letterBox(sourceWidth, sourceHeight, targetWidth, targetHeight) : QRect();
        // A null rectangle stands for equal ratios or for stretching; either way the picture fills
        // the whole canvas.
        if (m_rect.isNull())
            m_rect = QRect(0, 0, targetWidth, targetHeight);
        else
            qInfo() << "resize size:" << m_rect << sourceWidth << sourceHeight << targetWidth << targetHeight;
        m_frame = av_frame_alloc();
        if (!m_frame)
            return false;
        m_frame->format = AV_PIX_FMT_YUV420P;
        m_frame->width = m_rect.width();
        m_frame->height = m_rect.height();
        m_frame->pts = 0;
        // Format and size must be set before this call, which derives the plane sizes from them.
        // Its rows may be padded, hence the row by row copies in convert().
        if (av_frame_get_buffer(m_frame, 32) < 0)
            return false;
        m_scaler = sws_getContext(sourceWidth, sourceHeight, AV_PIX_FMT_BGRA, m_rect.width(), m_rect.height(),
            AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_scaler)
            return false;
        const int lumaBytes = targetWidth * targetHeight;
        // For 1920 x 1080 this is 2073600 bytes of Y followed by 518400 each of U and V, 3110400
        // in all.
        m_canvas = QByteArray(lumaBytes + 2 * (lumaBytes / 4), char(128));
        std::memset(m_canvas.data(), 0, size_t(lumaBytes)); // black: Y 0, U and V 128
        return true;
    }

    // false when the scaler failed.
    bool convert(const uchar *bgra, int sourceHeight)
    {
        const uint8_t *planes[1] = { bgra };
        const int strides[1] = { m_sourceWidth * 4 };
        if (sws_scale(m_scaler, planes, strides, 0, sourceHeight, m_frame->data, m_frame->linesize) < 0)
            return false;
        // data() detaches the array when a sink has kept a copy of the last frame, so that copy
        // stays unchanged. The U and V pointers must therefore be derived after it, on every
        // frame.
        char *y = m_canvas.data();
        char *u = y + m_targetWidth * m_targetHeight;
        char *v = u + (m_targetWidth * m_targetHeight) / 4;
        const int w = m_rect.width(), h = m_rect.height(), tw = m_targetWidth;
        for (int r = 0; r < h; ++r)
            std::memcpy(y + (m_rect.y() + r) * tw + m_rect.x(), m_frame->data[0] + r * m_frame->linesize[0], size_t(w));
        for (int r = 0; r < h / 2; ++r) {
            // Chroma has half the rows and columns, so the picture's offset is halved as well: a
            // picture starting at luma column 240 starts at chroma column 120.
            const int offset = (m_rect.y() / 2 + r) * (tw / 2) + m_rect.x() / 2;
            std::memcpy(u + offset, m_frame->data[1] + r * m_frame->linesize[1], size_t(w / 2));
            std::memcpy(v + offset, m_frame->data[2] + r * m_frame->linesize[2], size_t(w / 2));
        }
        return true;
    }

    const QByteArray &canvas() const { return m_canvas; }

private:
    AVFrame *m_frame = nullptr;
    SwsContext *m_scaler = nullptr;
    QByteArray m_canvas;
    QRect m_rect;
    int m_sourceWidth = 0;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
};

} // namespace

ScreenCapture::ScreenCapture(QObject *parent, const QString &configPath)
    : QThread(parent)
    , m_clock(std::make_shared<CaptureClock>())
{
    QSettings config(configPath.isEmpty() ? defaultConfigPath() : configPath, QSettings::IniFormat);
    // Only the group is looked for: a group without the "gdi" key reads as false and leaves the
    // file alone.
    if (config.childGroups().contains(QStringLiteral("grubtype"), Qt::CaseSensitive)) {
        m_isGdiGrub = config.value(QStringLiteral("grubtype/gdi"), false).toBool();
    } else {
        config.setValue(QStringLiteral("grubtype/gdi"), false);
        config.sync();
    }
    qInfo() << "m_isGdiGrub ====" << m_isGdiGrub;
}

ScreenCapture::~ScreenCapture()
{
    // The thread uses this object's members, so it has to end before they are destroyed.
    if (isRunning())
        stopCapture();
    m_frameSink = nullptr;
}

// The user's file: the constructor may write it, and the program folder is only read.
QString ScreenCapture::defaultConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/ZuConfig.ini");
}

int ScreenCapture::clampFps(int fps) { return std::clamp(fps, 1, 60); }

QSize ScreenCapture::clampStreamSize(int width, int height)
{
    // One bad side discards both. Otherwise clearing the lowest bit makes a side even, 1367 x 769
    // becoming 1366 x 768, and the lower limit of 2 catches a side of 1, which would become 0.
    if (width <= 0 || height <= 0)
        return QSize(kMaxWidth, kMaxHeight);
    // Even sides: the chroma planes of I420 are half the size in both directions.
    return QSize(std::max(2, std::min(width, kMaxWidth) & ~1), std::max(2, std::min(height, kMaxHeight) & ~1));
}

QRect ScreenCapture::letterBox(int w, int h, int tw, int th)
{
    // Cross products compare the ratios without rounding. A 2560 x 1080 source in 1920 x 1080
    // gives 2073600 < 2764800, so it is 810 high with 135 rows above; a 1600 x 1200 source is 1440
    // wide with 240 columns to its left.
    const int64_t wide = int64_t(tw) * h, tall = int64_t(th) * w;
    if (w <= 0 || h <= 0 || wide == tall)
        return QRect();
    if (wide < tall) {
        const int sh = int(wide / w);
        return QRect(0, (th - sh) / 2, tw, sh);
    }
    const int sw = int(tall / h);
    return QRect((tw - sw) / 2, 0, sw, th);
}

// The capture thread calls the sink without a lock, so set it while no run is active.
void ScreenCapture::setFrameSink(FrameSink sink) { m_frameSink = std::move(sink); }

void ScreenCapture::setGrabberFactory(GrabberFactory factory) { m_grabberFactory = std::move(factory); }

// The loops use the clock without a null check, so it must not be null.
void ScreenCapture::setClock(std::shared_ptr<CaptureClock> clock) { m_clock = std::move(clock); }

void ScreenCapture::startCapture(int screenIndex, int fps, int width, int height)
{
    // The running thread reads the fields set below without a lock, so it is stopped first.
    if (isRunning())
        stopCapture();
    const QSize size = clampStreamSize(width, height);
    m_screenIndex = screenIndex;
    m_fps = clampFps(fps);
    m_width = size.width();
    m_height = size.height();
    m_gdiRect = QRect();
    // Without a GUI application the rectangle stays null, and the plain route then fails at its
    // set-up.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QScreen *screen = screenIndex >= 0 && screenIndex < screens.size() ? screens.at(screenIndex)
                                                                            : QGuiApplication::primaryScreen();
        const qreal ratio = qApp->devicePixelRatio();
        if (screen) {
            const QRect g = screen->geometry();
            // Qt reports logical units while X copies device pixels: 1280 x 720 at a ratio of 1.5
            // becomes 1920 x 1080.
            m_gdiRect = QRect(int(g.x() * ratio), int(g.y() * ratio), int(g.width() * ratio), int(g.height() * ratio));
        }
    }
    // Set before start(), because the loops test it before their first grab and would end at once.
    m_isRunning = true;
    start(QThread::InheritPriority);
}

void ScreenCapture::stopCapture()
{
    m_isRunning = false;
    wait();
}

void ScreenCapture::run()
{
    const bool endedByItself = m_isGdiGrub ? gdiGrub() : duplicationGrub();
    // The flag is tested again so that a run which fails while stopCapture is already waiting
    // stays silent.
    if (endedByItself && m_isRunning) {
        m_isRunning = false;
        emit captureFailed();
    }
}

// Times an unbroken row of failures. A negative value means none is pending, so the first failure
// only stores the time; callers reset it to -1 after each good grab.
bool ScreenCapture::failedTooLong(int64_t *firstFailureNs)
{
    const int64_t now = m_clock->nowNs();
    if (*firstFailureNs < 0)
        *firstFailureNs = now;
    return now - *firstFailureNs >= int64_t(kGiveUpMs) * 1000000;
}

bool ScreenCapture::duplicationGrub()
{
    std::unique_ptr<ScreenGrabber> grabber
        = m_grabberFactory ? m_grabberFactory() : std::make_unique<DUPLICATIONMANAGER>();
    if (grabber->initDuplication(m_screenIndex) != GrabSuccess) {
        qInfo() << "init failed";
        // Gives up the grabber's resources before the plain route opens its own connection.
        grabber.reset();
        return gdiGrub();
    }
    int w = grabber->outputWidth(), h = grabber->outputHeight();
    int pw = 0, ph = 0;
    // A null buffer asks for the frame size only. A failed query leaves zeros, which the range
    // check below rejects, so the output's size is kept.
    if (grabber->grabFrame(nullptr, &pw, &ph) != GrabSuccess)
        pw = ph = 0;
    qInfo() << w << h << pw << ph;
    if ((pw != w || ph != h) && pw >= 1 && pw <= 8096 && ph >= 1 && ph <= 8096) {
        w = pw;
        h = ph;
    }
    std::vector<uchar> source(size_t(w) * size_t(h) * 4, 0);
    qInfo() << "width:" << w << "height:" << h << m_width << m_height;
    I420Converter converter;
    if (!converter.open(w, h, m_width, m_height, true)) {
        qWarning() << "start failed";
        return true;
    }
    const int64_t period = periodUs(m_fps);
    const int errorSleep = errorSleepMs(m_fps);
    int64_t firstFailure = -1;
    while (m_isRunning) {
        const int64_t t0 = m_clock->nowNs();
        // The buffer and the scaler are fixed to w x h for the whole run, so a frame of another
        // size is handled as a failed grab.
        if (grabber->grabFrame(source.data(), &pw, &ph) != GrabSuccess || pw != w || ph != h) {
            if (failedTooLong(&firstFailure)) {
                qWarning() << "desktop grabs failed for" << kGiveUpMs << "ms";
                return true;
            }
            m_clock->sleepUs(int64_t(errorSleep) * 1000);
            continue;
        }
        firstFailure = -1;
        if (!converter.convert(source.data(), h)) {
            qWarning() << "start failed";
            return true;
        }
        if (m_frameSink)
            m_frameSink(converter.canvas(), m_width, m_height);
        // The time spent grabbing, converting and in the sink is taken off the pause: at 5 fps the
        // period is 200000 us, so 30000 us of work leaves 170000. An overrun starts the next grab
        // at once and is not made up for later.
        const int64_t elapsed = (m_clock->nowNs() - t0) / 1000;
        if (elapsed < period)
            m_clock->sleepUs(period - elapsed);
    }
    return false;
}

bool ScreenCapture::gdiGrub()
{
    qInfo() << "gdi grup:" << m_gdiRect;
    PlainScreenCopy copy;
    const int w = m_gdiRect.width(), h = m_gdiRect.height();
    I420Converter converter;
    // copy.open comes first because it turns down an empty rectangle before the converter is given
    // its sides.
    if (!copy.open(m_gdiRect) || !converter.open(w, h, m_width, m_height, false)) {
        qWarning() << "start failed";
        return true;
    }
    std::vector<uchar> source(size_t(w) * size_t(h) * 4, 0);
    const int errorSleep = errorSleepMs(m_fps);
    int64_t firstFailure = -1;
    while (m_isRunning) {
        if (!copy.grab(source.data())) {
            if (failedTooLong(&firstFailure))
                return true;
            m_clock->sleepUs(int64_t(errorSleep) * 1000);
            continue;
        }
        firstFailure = -1;
        if (!converter.convert(source.data(), h))
            return true;
        if (m_frameSink)
            m_frameSink(converter.canvas(), m_width, m_height);
        // The pause is a full 1000 / fps ms whatever the work took, so 30 ms of work at 5 fps
        // makes a cycle of about 230 ms.
        m_clock->sleepUs(int64_t(errorSleep) * 1000);
    }
    return false;
}
