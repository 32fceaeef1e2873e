// The desktop capture on an X server of its own at 1280 x 1024 with bin/peers/colourbars on it: the
// grabber's pixels and pointer, the capture thread's letter-boxed I420 frames against libswscale called
// by the test on the same grab, the pacing on an injected clock, and the ZuConfig.ini choice.
#include "colourbars.h"
#include "duplicationmanager.h"
#include "screencapture.h"

#include <QCursor>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

// Drives the desktop capture against a real X screen, and its timing against fakes. initTestCase
// starts the colour-bar program, and the screen tests compare what they read back with the bar
// table, so a pixel that differs from its bar counts as the pointer. The timing tests hand
// FakeClock and FakeGrabber to ScreenCapture before startCapture, so the results hang on injected
// time and not on the machine's speed. Frames reach a sink on the capture's thread, hence the
// atomic counter and the mutexes, and a run is stopped or waited for before its sleeps are read.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

quint32 pixelAt(const std::vector<uchar> &bgra, int x, int y)
{
    // Rows are packed without padding, four bytes a pixel: (2, 1) lies at (1 * 1280 + 2) * 4 =
    // 5128. The widening to size_t comes before the multiplication.
    const uchar *p = bgra.data() + (size_t(y) * kScreenWidth + x) * 4;
    // Blue comes first in memory, so the bytes are reordered to 0xRRGGBB. The alpha byte is left
    // out, so it never affects a comparison.
    return (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
}

// The bar colour at x, or the pixel's own when it differs (for messages).
bool showsBar(const std::vector<uchar> &bgra, int x, int y)
{
    // The match is exact, with no tolerance: a pixel that the pointer only tints already counts as
    // not showing its bar.
    return pixelAt(bgra, x, y) == colourbars::kBars[colourbars::barAt(x, kScreenWidth)];
}

// A clock that moves only when the loop sleeps, and by costMs at each frame the sink receives.
class FakeClock : public CaptureClock
{
public:
    int64_t nowNs() override
    {
        QMutexLocker lock(&mutex);
        return now;
    }
    void sleepUs(int64_t us) override
    {
        QMutexLocker lock(&mutex);
        // The length is recorded before time moves on, so the list holds the sleeps in the order
        // the loop asked for them.
        sleeps.append(us);
        // Microseconds become nanoseconds here: a sleep of 56,666 us moves the clock by 56,666,000
        // ns and returns at once.
        now += us * 1000;
    }
    void spend(int64_t ms)
    {
        QMutexLocker lock(&mutex);
        now += ms * 1000000;
    }
    QList<int64_t> takeSleeps()
    {
        QMutexLocker lock(&mutex);
        // Hands out a copy and does not clear the list, so a later call returns the earlier sleeps
        // again.
        return sleeps;
    }

private:
    QMutex mutex;
    int64_t now = 1000000000;
    QList<int64_t> sleeps;
};

// A 64 x 48 grey source whose grabs succeed or fail as told.
class FakeGrabber : public ScreenGrabber
{
public:
    explicit FakeGrabber(bool failing)
        : m_failing(failing)
    {
    }
    int initDuplication(int) override { return GrabSuccess; }
    int outputWidth() const override { return 64; }
    int outputHeight() const override { return 48; }
    // The size is filled in before any failure is reported. A null buffer is a probe for that size
    // and succeeds even in a failing grabber, so the failures are confined to real grabs.
    int grabFrame(uchar *buffer, int *width, int *height) override
    {
        *width = 64;
        *height = 48;
        if (buffer && m_failing)
            return GrabExpectedError;
        // Writes 64 * 48 * 4 = 12,288 bytes, which the caller's buffer must be able to hold.
        if (buffer)
            std::fill(buffer, buffer + 64 * 48 * 4, uchar(0x80));
        return GrabSuccess;
    }
    void releaseResources() override {}

private:
    bool m_failing;
};

// One frame kept from the sink. Empty bytes mean that none has arrived, and firstFrame relies on
// that to keep the first and pass over the rest.
struct Frame
{
    QByteArray bytes;
    int width = 0;
    int height = 0;
};

} // namespace

class tst_ScreenCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void letterBox_data();
    void letterBox();
    void pacingOnAnInjectedClock();
    void failingGrabsEndTheRunAfterTwoSeconds();
    void configFile_data();
    void configFile();
    void grabberCopiesTheOutput();
    void pointerFollowsThePointer();
    void cursorIsClippedAtTheEdges_data();
    void cursorIsClippedAtTheEdges();
    void framesAreLetterBoxedBars();
    void gdiStretches();

private:
    QString config(const QByteArray &contents);
    Frame firstFrame(ScreenCapture &capture, int width, int height);
    std::vector<uchar> grab();

    QTemporaryDir m_dir;
    QProcess m_bars;
    // Numbers the ini files, so no test reads settings that another one wrote.
    int m_configs = 0;
};

void tst_ScreenCapture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // A skip in initTestCase skips all the test functions, since the fixed coordinates below hold
    // for this screen size alone.
    if (screen != QSize(kScreenWidth, kScreenHeight))
        QSKIP("needs the 1280 x 1024 screen of its CTest entry");
    m_bars.start(QStringLiteral(COLOURBARS_PROGRAM), QStringList());
    QVERIFY(m_bars.waitForStarted(10000));
    QByteArray said;
    // Output may come in pieces, say "rea" and then "dy", so it is gathered until the word is
    // complete. The wait gives up after 30 s without output or when the program ends.
    while (!said.contains("ready") && m_bars.waitForReadyRead(30000))
        said += m_bars.readAllStandardOutput();
    QVERIFY2(said.contains("ready"), said.constData());
}

void tst_ScreenCapture::cleanupTestCase()
{
    // Closing the program's standard input gives it an end of input to leave on; if it is still
    // running after 10 s it is killed.
    m_bars.closeWriteChannel();
    if (!m_bars.waitForFinished(10000))
        m_bars.kill();
}

// Gives the path of a new ini file. Null contents leave the file uncreated, while empty but
// non-null contents would create an empty one. A failed write returns an empty path.
QString tst_ScreenCapture::config(const QByteArray &contents)
{
    const QString path = m_dir.filePath(QStringLiteral("ZuConfig%1.ini").arg(++m_configs));
    if (!contents.isNull()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return QString();
    }
    return path;
}

void tst_ScreenCapture::letterBox_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("rect");
    // The height limits: 1280 * 1080 / 1024 = 1350 columns, and (1920 - 1350) / 2 = 285 stay black
    // on either side.
    QTest::newRow("1280 x 1024: bars left and right") << QSize(1280, 1024) << QRect(285, 0, 1350, 1080);
    // The width limits: 768 * 1920 / 1366 = 1079.5 is cut to 1079, and half of the one spare row
    // is cut to 0, so the picture starts at the top.
    QTest::newRow("1366 x 768: the last row stays black") << QSize(1366, 768) << QRect(0, 0, 1920, 1079);
    // Here 768 * 1920 / 1376 = 1071.6 gives 1071 rows. Of the nine left over, four go above and
    // five below.
    QTest::newRow("1376 x 768: bars above and below") << QSize(1376, 768) << QRect(0, 4, 1920, 1071);
    // A screen with the target's 16:9 shape gives a null rectangle, which stands for scaling to
    // the whole frame.
    QTest::newRow("2560 x 1440: plain scaling") << QSize(2560, 1440) << QRect();
    QTest::newRow("1600 x 900: plain scaling") << QSize(1600, 900) << QRect();
}

void tst_ScreenCapture::letterBox()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, rect);
    QCOMPARE(ScreenCapture::letterBox(screen.width(), screen.height(), 1920, 1080), rect);
}

void tst_ScreenCapture::pacingOnAnInjectedClock()
{
    // Shared ownership lets the test go on reading the clock that it also gives to the capture.
    auto clock = std::make_shared<FakeClock>();
    ScreenCapture capture(nullptr, config(QByteArray()));
    capture.setClock(clock);
    capture.setGrabberFactory([] { return std::make_unique<FakeGrabber>(false); });
    QAtomicInt frames;
    capture.setFrameSink([&](const QByteArray &, int, int) {
        clock->spend(10); // the grab and conversion took 10 ms
        frames.ref();
    });
    capture.startCapture(0, 15, 64, 48);
    // Three frames have at least two sleeps between them, which the size check below needs. The
    // wait itself runs on real time.
    QTRY_VERIFY(frames.loadRelaxed() >= 3);
    capture.stopCapture();
    const QList<int64_t> sleeps = clock->takeSleeps();
    QVERIFY(sleeps.size() >= 2);
    // 1,000,000 / 15 = 66,666.7 is cut to whole microseconds.
    QCOMPARE(ScreenCapture::periodUs(15), int64_t(66666));
    // The clock stands still while the loop works, so each sleep must be exactly 66,666 - 10,000 =
    // 56,666 us however slow the machine is.
    for (int64_t us : sleeps)
        QCOMPARE(us, int64_t(66666 - 10000)); // the period less the time the frame took
}

void tst_ScreenCapture::failingGrabsEndTheRunAfterTwoSeconds()
{
    auto clock = std::make_shared<FakeClock>();
    ScreenCapture capture(nullptr, config(QByteArray()));
    capture.setClock(clock);
    capture.setGrabberFactory([] { return std::make_unique<FakeGrabber>(true); });
    // The spy is connected before the start, because the failure may be signalled almost at once.
    QSignalSpy failed(&capture, &ScreenCapture::captureFailed);
    capture.startCapture(0, 15, 64, 48);
    // On the injected clock the two seconds pass at once: the signal may come before any wait could
    // start, so the thread's end is awaited and the spy read after it.
    QVERIFY(capture.wait(10000));
    QCOMPARE(failed.size(), 1);
    const QList<int64_t> sleeps = clock->takeSleeps();
    // 1000 / 15 = 66.7 is cut to 66 ms, so the error sleep is a little shorter than the frame
    // period.
    QCOMPARE(ScreenCapture::errorSleepMs(15), 66);
    // 2000 / 66 is 30 in whole numbers. Thirty sleeps make 1980 ms, still short of two seconds,
    // and the 31st reaches 2046 ms.
    QCOMPARE(sleeps.size(), 2000 / 66 + 1); // 66 ms after every failed grab until 2 s have gone
    for (int64_t us : sleeps)
        QCOMPARE(us, int64_t(66000));
    // A stop asked for is no failure.
    capture.setGrabberFactory([] { return std::make_unique<FakeGrabber>(false); });
    // The same object is started again after its failed run, now with a working grabber; the spy
    // still holds the one earlier signal.
    capture.startCapture(0, 15, 64, 48);
    capture.stopCapture();
    QCOMPARE(failed.size(), 1);
}

void tst_ScreenCapture::configFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("gdi");
    QTest::addColumn<bool>("written"); // "gdi" = false added to the group "grubtype"
    // Null bytes make config() create no file, so the constructor has to write the default itself.
    QTest::newRow("no file: created") << QByteArray() << false << true;
    QTest::newRow("group without the key: left as it is") << QByteArray("[grubtype]\nother=1\n") << false << false;
    QTest::newRow("gdi true") << QByteArray("[grubtype]\ngdi=true\n") << true << false;
    QTest::newRow("gdi false") << QByteArray("[grubtype]\ngdi=false\n") << false << false;
    // The group name is matched by letter case: gdi=true under GrubType is not read, and a false
    // is written to a new grubtype group.
    QTest::newRow("group in other letter case: not the group") << QByteArray("[GrubType]\ngdi=true\n") << false << true;
}

void tst_ScreenCapture::configFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, gdi);
    QFETCH(bool, written);
    const QString path = config(contents);
    ScreenCapture capture(nullptr, path);
    QCOMPARE(capture.isGdiGrub(), gdi);
    // Opened after the capture was constructed, so that it reads what the constructor left in the
    // file.
    QSettings after(path, QSettings::IniFormat);
    QCOMPARE(after.contains(QStringLiteral("grubtype/gdi")), written || contents.contains("[grubtype]\ngdi"));
    if (written)
        QCOMPARE(after.value(QStringLiteral("grubtype/gdi")).toBool(), false);
    else
        QCOMPARE(after.allKeys().size(), contents.count('='));
}

// Each call sets up a new grabber for output 0 and takes one picture, pointer included. An empty
// vector means failure, which callers check before they index into it.
std::vector<uchar> tst_ScreenCapture::grab()
{
    DUPLICATIONMANAGER grabber;
    std::vector<uchar> image(size_t(kScreenWidth) * kScreenHeight * 4);
    int w = 0, h = 0;
    if (grabber.initDuplication(0) != GrabSuccess || grabber.grabFrame(image.data(), &w, &h) != GrabSuccess)
        return {};
    return image;
}

void tst_ScreenCapture::grabberCopiesTheOutput()
{
    DUPLICATIONMANAGER grabber;
    QCOMPARE(grabber.initDuplication(0), int(GrabSuccess));
    QCOMPARE(grabber.outputRect(), QRect(0, 0, kScreenWidth, kScreenHeight));
    int w = 0, h = 0;
    QCOMPARE(grabber.grabFrame(nullptr, &w, &h), int(GrabSuccess)); // a probe
    QCOMPARE(QSize(w, h), QSize(kScreenWidth, kScreenHeight));
    QCOMPARE(grabber.initDuplication(1), int(GrabExpectedError)); // Xvfb has one output

    // The pointer is parked in the top left corner, away from the rows sampled below, because it
    // is drawn into the grab.
    QCursor::setPos(2, 2);
    QTRY_COMPARE(QCursor::pos(), QPoint(2, 2));
    const std::vector<uchar> image = grab();
    QCOMPARE(int(image.size()), kScreenWidth * kScreenHeight * 4);
    // Row 1023 is the last one, so a copy that ends early is noticed. Every seventh column is
    // enough to cross the bars.
    for (int y : { 100, 512, 1023 }) {
        for (int x = 0; x < kScreenWidth; x += 7)
            QVERIFY2(showsBar(image, x, y), qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(pixelAt(image, x, y), 6, 16)));
    }
}

void tst_ScreenCapture::pointerFollowsThePointer()
{
    // The pointer's own image is the server's; where it shows is what counts.
    auto changedAround = [](const std::vector<uchar> &image, const QPoint &p) {
        // Counts the pixels that are not bar coloured in a square of up to 80 x 80 around p. Near
        // an edge the square is cut so that no index leaves the image.
        int changed = 0;
        for (int y = std::max(0, p.y() - 40); y < std::min(kScreenHeight, p.y() + 40); ++y) {
            for (int x = std::max(0, p.x() - 40); x < std::min(kScreenWidth, p.x() + 40); ++x)
                changed += showsBar(image, x, y) ? 0 : 1;
        }
        return changed;
    };
    // The squares around the two points do not overlap (columns 360 to 439 and 860 to 939), so
    // each point serves as the clean background for the other.
    const QPoint a(400, 300), b(900, 700);
    QCursor::setPos(a);
    QTRY_COMPARE(QCursor::pos(), a);
    const std::vector<uchar> atA = grab();
    QCursor::setPos(b);
    QTRY_COMPARE(QCursor::pos(), b);
    const std::vector<uchar> atB = grab();
    QVERIFY(!atA.empty() && !atB.empty());
    QVERIFY(changedAround(atA, a) > 0);
    QCOMPARE(changedAround(atA, b), 0);
    QVERIFY(changedAround(atB, b) > 0);
    QCOMPARE(changedAround(atB, a), 0);
    // At the corners the pointer is cut off, never written past the image.
    for (const QPoint &corner : { QPoint(0, 0), QPoint(kScreenWidth - 1, kScreenHeight - 1) }) {
        QCursor::setPos(corner);
        QTRY_COMPARE(QCursor::pos(), corner);
        QVERIFY(!grab().empty());
    }
}

void tst_ScreenCapture::cursorIsClippedAtTheEdges_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRect>("covered"); // the image pixels the 4 x 4 cursor covers
    QTest::newRow("inside") << QPoint(2, 3) << QRect(2, 3, 4, 4);
    // The cursor spans columns -2 to 1 and rows -3 to 0, so two columns of a single row fall
    // inside the image.
    QTest::newRow("over the top left corner") << QPoint(-2, -3) << QRect(0, 0, 2, 1);
    // Columns 6 and 7 and row 7 are left; columns 8 and 9 and rows 8 to 10 lie outside.
    QTest::newRow("over the bottom right corner") << QPoint(6, 7) << QRect(6, 7, 2, 1);
    QTest::newRow("off the left edge") << QPoint(-4, 2) << QRect();
    // Row 8 is the first one past the image and belongs to the guard rows, so drawing there would
    // be seen.
    QTest::newRow("below the image") << QPoint(1, 8) << QRect();
}

void tst_ScreenCapture::cursorIsClippedAtTheEdges()
{
    QFETCH(QPoint, at);
    QFETCH(QRect, covered);
    // 8 x 8 image, two guard rows after it; an opaque cursor of one colour and a transparent one.
    std::vector<quint32> image(8 * 10, 0xFF102030u);
    std::vector<quint32> cursor(16, 0xFFA0B0C0u);
    drawCursorImage(reinterpret_cast<uchar *>(image.data()), 8, 8, cursor.data(), 4, 4, at.x(), at.y());
    // Runs over all ten rows: the two guard rows must keep their colour, since no covered
    // rectangle reaches them.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x)
            QCOMPARE(image[size_t(y * 8 + x)], covered.contains(x, y) ? 0xFFA0B0C0u : 0xFF102030u);
    }
    // Half transparent black (premultiplied) halves the grey below it.
    std::fill(cursor.begin(), cursor.end(), 0x80000000u);
    std::fill(image.begin(), image.end(), 0xFF808080u);
    drawCursorImage(reinterpret_cast<uchar *>(image.data()), 8, 8, cursor.data(), 4, 4, 0, 0);
    // An alpha of 128 lets 127/255 of the grey through: 128 * 127 / 255 = 63.75, rounded to 64 or
    // 0x40. The result stays opaque.
    QCOMPARE(image[0], 0xFF404040u);
    // Column 4 is the first one to the right of the 4 pixel wide cursor and is untouched.
    QCOMPARE(image[4], 0xFF808080u);
}

// Runs the capture until its first frame or for 20 s at most. On a time-out the returned frame is
// empty, and the caller's size checks fail.
Frame tst_ScreenCapture::firstFrame(ScreenCapture &capture, int width, int height)
{
    Frame first;
    QMutex mutex;
    capture.setFrameSink([&](const QByteArray &frame, int w, int h) {
        QMutexLocker lock(&mutex);
        if (first.bytes.isEmpty())
            first = { QByteArray(frame.constData(), frame.size()), w, h };
    });
    capture.startCapture(0, 15, width, height);
    const bool arrived = QTest::qWaitFor([&] {
        QMutexLocker lock(&mutex);
        return !first.bytes.isEmpty();
    }, 20000);
    if (!arrived)
        qWarning() << "no frame within 20 s";
    // The sink holds references to first and mutex, so the capture is stopped before they go out
    // of scope.
    capture.stopCapture();
    return first;
}

void tst_ScreenCapture::framesAreLetterBoxedBars()
{
    // The pointer stays at one spot for both the captured frame and the later grab, so that it
    // appears in both pictures alike.
    QCursor::setPos(640, 20);
    QTRY_COMPARE(QCursor::pos(), QPoint(640, 20));
    ScreenCapture capture(nullptr, config(QByteArray()));
    QSignalSpy failed(&capture, &ScreenCapture::captureFailed);
    const Frame frame = firstFrame(capture, 1920, 1080);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(QSize(frame.width, frame.height), QSize(1920, 1080));
    // I420 holds 2,073,600 luma bytes and two chroma planes of 518,400 each, 3,110,400 in all.
    QCOMPARE(frame.bytes.size(), 1920 * 1080 * 3 / 2);

    // The test's own libswscale on a grab of the same still screen, at the letter-box size.
    const std::vector<uchar> image = grab();
    QVERIFY(!image.empty());
    const int bw = 1350, bh = 1080;
    // Chroma is halved in both directions: 675 x 540 for each plane.
    std::vector<uchar> y(size_t(bw) * bh), u(size_t(bw / 2) * (bh / 2)), v(u.size());
    SwsContext *sws = sws_getContext(kScreenWidth, kScreenHeight, AV_PIX_FMT_BGRA, bw, bh, AV_PIX_FMT_YUV420P,
        SWS_BICUBIC, nullptr, nullptr, nullptr);
    QVERIFY(sws);
    const uint8_t *src[1] = { image.data() };
    const int srcStride[1] = { kScreenWidth * 4 };
    uint8_t *dst[3] = { y.data(), u.data(), v.data() };
    const int dstStride[3] = { bw, bw / 2, bw / 2 };
    QCOMPARE(sws_scale(sws, src, srcStride, 0, kScreenHeight, dst, dstStride), bh);
    sws_freeContext(sws);

    const auto *Y = reinterpret_cast<const uchar *>(frame.bytes.constData());
    // The planes follow each other without gaps, U after Y and V after U.
    const uchar *U = Y + 1920 * 1080, *V = U + 1920 * 1080 / 4;
    int worst = 0;
    for (int r = 0; r < 1080; r += 3) {
        for (int c = 0; c < 1920; ++c) {
            const uchar luma = Y[r * 1920 + c];
            // The picture takes columns 285 to 1634; outside them the luma must be exactly 0.
            // Inside, column c is compared with column c - 285 of the test's own scaling.
            if (c < 285 || c >= 285 + 1350)
                QCOMPARE(int(luma), 0);
            else
                worst = std::max(worst, std::abs(int(luma) - int(y[size_t(r) * bw + c - 285])));
        }
    }
    for (int r = 0; r < 540; r += 3) {
        for (int c = 0; c < 960; ++c) {
            const int i = r * 960 + c;
            // Half of 285 is cut to 142, so the chroma of the picture takes columns 142 to 816.
            // The bars beside it hold the neutral 128.
            if (c < 142 || c >= 142 + 675) {
                QCOMPARE(int(U[i]), 128);
                QCOMPARE(int(V[i]), 128);
            } else {
                worst = std::max(worst, std::abs(int(U[i]) - int(u[size_t(r) * 675 + c - 142])));
                worst = std::max(worst, std::abs(int(V[i]) - int(v[size_t(r) * 675 + c - 142])));
            }
        }
    }
    // Rounding may move a sample by up to two steps in any of the three planes.
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    // The first frame already shows the bars: white at the left of the picture, black at its right.
    QVERIFY(Y[540 * 1920 + 285 + 40] > 200);
    QVERIFY(Y[540 * 1920 + 285 + 1350 - 40] < 40);
}

void tst_ScreenCapture::gdiStretches()
{
    ScreenCapture capture(nullptr, config("[grubtype]\ngdi=true\n"));
    QVERIFY(capture.isGdiGrub());
    const Frame frame = firstFrame(capture, 1920, 1080);
    QCOMPARE(QSize(frame.width, frame.height), QSize(1920, 1080));
    const auto *Y = reinterpret_cast<const uchar *>(frame.bytes.constData());
    QVERIFY(Y[540 * 1920 + 5] > 200); // the white bar reaches the left edge: no letter-box
    // Column 1914 lies five pixels from the right edge. In a letter-boxed frame the column checked
    // on the left would be black and fail the test.
    QVERIFY(Y[540 * 1920 + 1914] < 40);
}

// QScreen and QCursor need a GUI application object, which this macro creates.
QTEST_MAIN(tst_ScreenCapture)
#include "tst_screencapture.moc"
