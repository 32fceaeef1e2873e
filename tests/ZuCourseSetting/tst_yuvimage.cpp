// The I420 to RGB32 conversion of the device dialog and the video page.
#include "yuvimage.h"

#include <QtTest>

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// An I420 frame whose every 2 x 2 block has one chroma sample.
QByteArray uniformFrame(int width, int height, uchar y, uchar u, uchar v)
{
    const int luma = width * height;
    QByteArray frame(luma * 3 / 2, char(u));
    std::memset(frame.data(), y, size_t(luma));
    std::memset(frame.data() + luma + luma / 4, v, size_t(luma / 4));
    return frame;
}

struct Yuv
{
    uchar y, u, v;
};

// BT.601 limited-range values of 100 % colour bars, worked out independently of the conversion.
QVector<Yuv> barColours()
{
    const double rgb[][3] = { { 1, 1, 1 }, { 1, 1, 0 }, { 0, 1, 1 }, { 0, 1, 0 },
                              { 1, 0, 1 }, { 1, 0, 0 }, { 0, 0, 1 }, { 0.2, 0.5, 0.7 } };
    QVector<Yuv> result;
    for (const auto &c : rgb) {
        const double y = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
        const double pb = (c[2] - y) / 1.772;
        const double pr = (c[0] - y) / 1.402;
        result.append({ uchar(qRound(16 + 219 * y)), uchar(qRound(128 + 224 * pb)), uchar(qRound(128 + 224 * pr)) });
    }
    return result;
}

} // namespace

class tst_YuvImage : public QObject
{
    Q_OBJECT
private slots:
    void goldenPixels_data();
    void goldenPixels();
    void chromaSampleOfEachPixel();
    void barsMatchSwscale();
    void droppedFrames_data();
    void droppedFrames();
};

void tst_YuvImage::goldenPixels_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<uint>("rgb");
    QTest::newRow("Y 16 is opaque black") << 16 << 128 << 128 << 0xFF000000u;
    QTest::newRow("Y 235 is white") << 235 << 128 << 128 << 0xFFFFFFFFu;
    QTest::newRow("mid grey") << 126 << 128 << 128 << 0xFF808080u;
    QTest::newRow("red, blue clamps at 0") << 81 << 90 << 240 << 0xFFFF0000u;
    QTest::newRow("above white clamps at 255") << 255 << 128 << 128 << 0xFFFFFFFFu;
    QTest::newRow("below black clamps at 0") << 0 << 128 << 128 << 0xFF000000u;
    QTest::newRow("extreme chroma clamps both ways") << 128 << 255 << 0 << 0xFF00B9FFu;
}

void tst_YuvImage::goldenPixels()
{
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(uint, rgb);
    const QImage image = yuv420ToQImage(uniformFrame(2, 2, uchar(y), uchar(u), uchar(v)), 2, 2);
    QCOMPARE(image.size(), QSize(2, 2));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            QCOMPARE(QString::number(image.pixel(column, row), 16), QString::number(rgb, 16));
    }
}

void tst_YuvImage::chromaSampleOfEachPixel()
{
    // 4 x 4 grey luma; the four chroma samples are red, green, blue and grey: each 2 x 2 block takes its own.
    QByteArray frame = uniformFrame(4, 4, 126, 128, 128);
    auto *u = reinterpret_cast<uchar *>(frame.data()) + 16;
    uchar *v = u + 4;
    const uchar samples[4][2] = { { 90, 240 }, { 54, 34 }, { 240, 110 }, { 128, 128 } };
    for (int i = 0; i < 4; ++i) {
        u[i] = samples[i][0];
        v[i] = samples[i][1];
    }
    const QImage image = yuv420ToQImage(frame, 4, 4);
    QVERIFY(!image.isNull());
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QColor colour = image.pixelColor(column, row);
            const int block = (row / 2) * 2 + column / 2;
            const int strongest = qMax(colour.red(), qMax(colour.green(), colour.blue()));
            const int channel[3] = { colour.red(), colour.green(), colour.blue() };
            if (block == 3)
                QCOMPARE(colour, QColor(128, 128, 128));
            else
                QVERIFY2(channel[block] == strongest && strongest > colour.lightness(),
                         qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(column).arg(row).arg(colour.name())));
        }
    }
}

void tst_YuvImage::barsMatchSwscale()
{
    const QVector<Yuv> bars = barColours();
    const int barWidth = 32;
    const int width = barWidth * bars.size();
    const int height = 16;
    QByteArray frame(width * height * 3 / 2, 0);
    auto *luma = reinterpret_cast<uchar *>(frame.data());
    uchar *u = luma + width * height;
    uchar *v = u + width * height / 4;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const Yuv &c = bars[x / barWidth];
            luma[row * width + x] = c.y;
            if (row % 2 == 0 && x % 2 == 0) {
                u[(row / 2) * (width / 2) + x / 2] = c.u;
                v[(row / 2) * (width / 2) + x / 2] = c.v;
            }
        }
    }
    const QImage image = yuv420ToQImage(frame, width, height);
    QVERIFY(!image.isNull());

    SwsContext *scaler = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGRA,
                                        SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    QVERIFY(scaler);
    QVector<quint32> reference(width * height);
    const uint8_t *source[3] = { luma, u, v };
    const int sourceStrides[3] = { width, width / 2, width / 2 };
    uint8_t *target[1] = { reinterpret_cast<uint8_t *>(reference.data()) };
    const int targetStrides[1] = { width * 4 };
    sws_scale(scaler, source, sourceStrides, 0, height, target, targetStrides);
    sws_freeContext(scaler);

    // Inside each bar, away from the edges where the scaler blends chroma.
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            if (x % barWidth < 4 || x % barWidth >= barWidth - 4)
                continue;
            const QRgb ours = image.pixel(x, row);
            const QRgb theirs = reference[row * width + x]; // BGRA bytes read as a little-endian word
            QCOMPARE(qAlpha(ours), 255);
            const int worst = qMax(qAbs(qRed(ours) - qRed(theirs)),
                                   qMax(qAbs(qGreen(ours) - qGreen(theirs)), qAbs(qBlue(ours) - qBlue(theirs))));
            QVERIFY2(worst <= 3, qPrintable(QStringLiteral("bar %1 at %2,%3: %4 against %5")
                                                .arg(x / barWidth).arg(x).arg(row)
                                                .arg(ours, 8, 16).arg(theirs, 8, 16)));
        }
    }
}

void tst_YuvImage::droppedFrames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bytes");
    QTest::newRow("odd width") << 3 << 2 << 64;
    QTest::newRow("odd height") << 2 << 3 << 64;
    QTest::newRow("zero width") << 0 << 2 << 64;
    QTest::newRow("negative height") << 2 << -2 << 64;
    QTest::newRow("one byte short") << 16 << 8 << 16 * 8 * 3 / 2 - 1;
    QTest::newRow("luma only") << 16 << 8 << 16 * 8;
    QTest::newRow("empty") << 2 << 2 << 0;
}

void tst_YuvImage::droppedFrames()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bytes);
    const QByteArray frame(bytes, char(100));
    QVERIFY(yuv420ToQImage(frame, width, height).isNull());
    QVERIFY(yuv420ToQImage(nullptr, 1 << 20, 2, 2).isNull());
}

QTEST_APPLESS_MAIN(tst_YuvImage)
#include "tst_yuvimage.moc"
