// The meeting's frame conversion: its integer formula at the colours that matter, the row-wise form
// against the pixel-by-pixel reference on random frames of even and odd sizes, the frames it refuses,
// the newest frame winning over one still pending, and the renderer painting black without an image.
#include "meetingreference.h"

#include "convertthread.h"
#include "zuwidgetrenderer.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

class tst_MeetingConvert : public QObject
{
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void matchesPixelReference_data();
    void matchesPixelReference();
    void refusedFrames_data();
    void refusedFrames();
    void newestFrameWins();
    void deleteWaitsForTheThread();
    void rendererPaints();
};

void tst_MeetingConvert::colours_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QRgb>("rgb");
    QTest::newRow("video black gives 19") << 16 << 128 << 128 << qRgb(19, 19, 19);
    QTest::newRow("Y 0 is black") << 0 << 128 << 128 << qRgb(0, 0, 0);
    QTest::newRow("Y 255 is white after clamping") << 255 << 128 << 128 << qRgb(255, 255, 255);
    QTest::newRow("red clamps high, blue low") << 82 << 16 << 240 << qRgb(255, 48, 0);
    QTest::newRow("mid grey") << 128 << 128 << 128 << qRgb(149, 149, 149);
}

void tst_MeetingConvert::colours()
{
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QRgb, rgb);
    const QImage image = ConvertThread::convertFrame(4, 2, flatFrame(4, 2, uchar(y), uchar(u), uchar(v)));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j)
            QCOMPARE(image.pixel(j, i), rgb);
    }
    QCOMPARE(meetingReference(4, 2, flatFrame(4, 2, uchar(y), uchar(u), uchar(v))).pixel(0, 0), rgb);
}

void tst_MeetingConvert::matchesPixelReference_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("320 x 180") << 320 << 180;
    QTest::newRow("odd width 321") << 321 << 180;
    QTest::newRow("odd both 33 x 17") << 33 << 17;
    QTest::newRow("one column") << 1 << 9;
    QTest::newRow("one row") << 7 << 1;
    QTest::newRow("1280 x 720") << 1280 << 720;
}

void tst_MeetingConvert::matchesPixelReference()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QRandomGenerator random(quint32(width * 7919 + height));
    for (int round = 0; round < 3; ++round) {
        QByteArray frame(int(ConvertThread::frameBytes(width, height)), Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(frame.data()), frame.size() / 4);
        for (int i = frame.size() / 4 * 4; i < frame.size(); ++i)
            frame[i] = char(random.bounded(256));
        const QImage image = ConvertThread::convertFrame(width, height, frame);
        QCOMPARE(image.size(), QSize(width, height));
        QCOMPARE(image, meetingReference(width, height, frame));
    }
}

// Sizes out of range and frames shorter than the bytes the conversion reads at its offsets are never
// stored; a frame exactly as long as that is.
void tst_MeetingConvert::refusedFrames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("width 0") << 0 << 180 << 100000 << false;
    QTest::newRow("negative height") << 320 << -2 << 100000 << false;
    QTest::newRow("width 8193") << 8193 << 2 << 100000 << false;
    QTest::newRow("8192 wide, whole") << 8192 << 2 << 8192 * 3 << true;
    QTest::newRow("320 x 180 whole") << 320 << 180 << 86400 << true;
    QTest::newRow("320 x 180 one byte short") << 320 << 180 << 86399 << false;
    QTest::newRow("321 x 181 as read") << 321 << 181 << 321 * 181 + 321 * 181 / 4 + 160 * 90 + 160 + 1 << true;
    QTest::newRow("321 x 181 one byte short") << 321 << 181 << 321 * 181 + 321 * 181 / 4 + 160 * 90 + 160 << false;
    QTest::newRow("1 x 1") << 1 << 1 << 2 << true;
    QTest::newRow("1 x 1 luma only") << 1 << 1 << 1 << false;
}

void tst_MeetingConvert::refusedFrames()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, length);
    QFETCH(bool, accepted);
    QCOMPARE(ConvertThread::acceptsFrame(width, height, length), accepted);
    ConvertThread conversion;
    QSignalSpy done(&conversion, &ConvertThread::convertFinished);
    QCOMPARE(conversion.setFrame(width, height, QByteArray(length > 0 ? length : 0, char(16))), accepted);
    if (accepted) {
        QVERIFY(done.wait(30000));
        QCOMPARE(conversion.image().size(), QSize(width, height));
    }
    QCOMPARE(ConvertThread::convertFrame(width, height, QByteArray(length > 0 ? length : 0, char(16))).isNull(),
        !accepted);
}

// Frames handed over faster than they are converted: the last one is the image in the end, and no
// caller blocked on a running conversion.
void tst_MeetingConvert::newestFrameWins()
{
    ConvertThread conversion;
    QSignalSpy done(&conversion, &ConvertThread::convertFinished);
    for (int n = 0; n < 40; ++n)
        QVERIFY(conversion.setFrame(640, 360, flatFrame(640, 360, uchar(20 + n), 128, 128)));
    const QRgb last = ConvertThread::convertFrame(2, 2, flatFrame(2, 2, uchar(59), 128, 128)).pixel(0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!conversion.image().isNull() && conversion.image().pixel(5, 5) == last, 30000);
    QVERIFY(done.size() <= 40);
}

void tst_MeetingConvert::deleteWaitsForTheThread()
{
    auto *conversion = new ConvertThread;
    for (int n = 0; n < 5; ++n)
        conversion->setFrame(1920, 1080, flatFrame(1920, 1080, uchar(n), 128, 128));
    delete conversion; // joins a thread that may be converting; a crash or a hang fails the test
}

void tst_MeetingConvert::rendererPaints()
{
    ZuWidgetRenderer renderer;
    renderer.resize(64, 36);
    const QImage empty = renderer.grab().toImage();
    QCOMPARE(empty.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(empty.pixel(63, 35), qRgb(0, 0, 0));
    QCOMPARE(empty.pixel(32, 18), qRgb(0, 0, 0));
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(qRgb(19, 19, 19));
    picture.setPixel(7, 3, qRgb(255, 255, 255));
    renderer.setImage(picture);
    const QImage painted = renderer.grab().toImage();
    QCOMPARE(painted.pixel(2, 2), qRgb(19, 19, 19));
    QCOMPARE(painted.pixel(63, 35), qRgb(255, 255, 255)); // stretched to the corner
    renderer.setImage(ConvertThread::convertFrame(0, 0, QByteArray()));
    QCOMPARE(renderer.grab().toImage().pixel(32, 18), qRgb(0, 0, 0));
}

QTEST_MAIN(tst_MeetingConvert)
#include "tst_meetingconvert.moc"
