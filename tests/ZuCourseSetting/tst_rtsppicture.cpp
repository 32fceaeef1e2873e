// Decoded frames into the player's I420 pictures and interleaved audio buffers.
#include "rtsppicture.h"

#include <QtTest>

#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace {

constexpr uchar kPadding = 0xEE; // bytes past a row's width: never to appear in a picture

// A frame over buffers of our own, so that each plane gets exactly the line size a row asks for.
class TestFrame
{
public:
    TestFrame(AVPixelFormat format, int width, int height, QVector<int> lineSizes, QVector<int> planeRows)
        : m_frame(av_frame_alloc())
    {
        m_frame->format = format;
        m_frame->width = width;
        m_frame->height = height;
        for (int plane = 0; plane < lineSizes.size(); ++plane) {
            m_planes.append(QByteArray(lineSizes[plane] * planeRows[plane], char(kPadding)));
            m_frame->data[plane] = reinterpret_cast<uint8_t *>(m_planes[plane].data());
            m_frame->linesize[plane] = lineSizes[plane];
        }
    }
    ~TestFrame() { av_frame_free(&m_frame); }
    AVFrame *frame() const { return m_frame; }
    uint8_t *at(int plane, int row, int byte) { return m_frame->data[plane] + row * m_frame->linesize[plane] + byte; }

private:
    AVFrame *m_frame;
    QVector<QByteArray> m_planes;
};

uchar lumaAt(int row, int x) { return uchar((row * 7 + x) % 200 + 20); }
uchar chromaAt(int plane, int row, int x) { return uchar((row * 3 + x * (plane + 1)) % 150 + 50); }

// Rows of the width that fit in a frame of the given size, chroma of 4:2:0 layout.
void fillPlanar420(TestFrame &frame, int width, int height)
{
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x)
            *frame.at(0, row, x) = lumaAt(row, x);
    }
    for (int plane = 1; plane <= 2; ++plane) {
        for (int row = 0; row < height / 2; ++row) {
            for (int x = 0; x < width / 2; ++x)
                *frame.at(plane, row, x) = chromaAt(plane, row, x);
        }
    }
}

// Every value of a plane of the picture lies within tolerance of expected over the given rows.
bool planeNear(const QByteArray &picture, qint64 offset, int stride, int fromRow, int toRow, int columns,
               int expected, int tolerance, QString *why)
{
    for (int row = fromRow; row < toRow; ++row) {
        for (int x = 0; x < columns; ++x) {
            const int value = uchar(picture.at(int(offset + qint64(row) * stride + x)));
            if (qAbs(value - expected) > tolerance) {
                *why = QStringLiteral("row %1 column %2: %3, expected %4").arg(row).arg(x).arg(value).arg(expected);
                return false;
            }
        }
    }
    return true;
}

} // namespace

class tst_RtspPicture : public QObject
{
    Q_OBJECT
private slots:
    void planar420_data();
    void planar420();
    void heldPictureNeverOverwritten();
    void yuvj422pThroughScaler();
    void tenBitThroughScaler();
    void twoPlaneFormat();
    void oddSizeThroughScaler();
    void audioBuffer_data();
    void audioBuffer();
};

void tst_RtspPicture::planar420_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lumaStride");
    QTest::addColumn<int>("chromaStride");
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<int>("lumaBar");
    QTest::addColumn<int>("chromaBar");
    QTest::newRow("width 1000 in line size 1024: 12 and 6 pixel bars") << 1000 << 8 << 1024 << 512 << 1024 << 12 << 6;
    QTest::newRow("704 x 576 with padded chroma lines") << 704 << 576 << 704 << 384 << 704 << 0 << 0;
    QTest::newRow("704 wide in line size 768") << 704 << 16 << 768 << 384 << 768 << 32 << 16;
    QTest::newRow("all line sizes equal the width") << 64 << 4 << 64 << 32 << 64 << 0 << 0;
}

void tst_RtspPicture::planar420()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, lumaStride);
    QFETCH(int, chromaStride);
    QFETCH(int, pictureWidth);
    QFETCH(int, lumaBar);
    QFETCH(int, chromaBar);
    TestFrame source(AV_PIX_FMT_YUV420P, width, height, { lumaStride, chromaStride, chromaStride },
                     { height, height / 2, height / 2 });
    fillPlanar420(source, width, height);

    RtspPictureBuilder builder;
    QByteArray picture;
    int outWidth = 0;
    int outHeight = 0;
    QVERIFY(builder.build(source.frame(), &picture, &outWidth, &outHeight));
    QCOMPARE(outWidth, pictureWidth);
    QCOMPARE(outHeight, height);
    QCOMPARE(picture.size(), pictureWidth * height + 2 * (pictureWidth * height / 4));

    const auto *luma = reinterpret_cast<const uchar *>(picture.constData());
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < pictureWidth; ++x) {
            const int inFrame = x - lumaBar;
            const uchar expected = (inFrame >= 0 && inFrame < width) ? lumaAt(row, inFrame) : 0;
            if (luma[row * pictureWidth + x] != expected)
                QFAIL(qPrintable(QStringLiteral("luma row %1 column %2: %3, expected %4")
                                     .arg(row).arg(x).arg(luma[row * pictureWidth + x]).arg(expected)));
        }
    }
    const int chromaWidth = pictureWidth / 2;
    for (int plane = 1; plane <= 2; ++plane) {
        const uchar *chroma = luma + pictureWidth * height + (plane - 1) * (pictureWidth * height / 4);
        for (int row = 0; row < height / 2; ++row) {
            for (int x = 0; x < chromaWidth; ++x) {
                const int inFrame = x - chromaBar;
                const uchar expected = (inFrame >= 0 && inFrame < width / 2) ? chromaAt(plane, row, inFrame) : 0x80;
                if (chroma[row * chromaWidth + x] != expected)
                    QFAIL(qPrintable(QStringLiteral("plane %1 row %2 column %3: %4, expected %5")
                                         .arg(plane).arg(row).arg(x).arg(chroma[row * chromaWidth + x]).arg(expected)));
            }
        }
    }
}

void tst_RtspPicture::heldPictureNeverOverwritten()
{
    // The builder recycles the memory of a picture nobody holds any more; one still held stays as it was.
    RtspPictureBuilder builder;
    TestFrame source(AV_PIX_FMT_YUV420P, 64, 4, { 64, 32, 32 }, { 4, 2, 2 });
    fillPlanar420(source, 64, 4);
    QByteArray held;
    int width = 0;
    int height = 0;
    QVERIFY(builder.build(source.frame(), &held, &width, &height));
    const QByteArray copy(held.constData(), held.size());
    *source.at(0, 0, 0) = 1;
    QByteArray next;
    QVERIFY(builder.build(source.frame(), &next, &width, &height));
    QCOMPARE(held, copy);
    QCOMPARE(uchar(next.at(0)), uchar(1));
    held.clear();
    next.clear();
    *source.at(0, 0, 0) = 2;
    QVERIFY(builder.build(source.frame(), &next, &width, &height));
    QCOMPARE(uchar(next.at(0)), uchar(2));
}

void tst_RtspPicture::yuvj422pThroughScaler()
{
    // Full-range 4:2:2 as an MJPEG camera gives it; the top and bottom halves differ in chroma, which a
    // read as 4:2:0 would lose (it would show the top half's chroma everywhere).
    const int width = 64;
    const int height = 32;
    TestFrame source(AV_PIX_FMT_YUVJ422P, width, height, { width, width / 2, width / 2 }, { height, height, height });
    for (int row = 0; row < height; ++row) {
        std::memset(source.at(0, row, 0), 200, width);
        std::memset(source.at(1, row, 0), row < height / 2 ? 60 : 200, width / 2);
        std::memset(source.at(2, row, 0), row < height / 2 ? 180 : 40, width / 2);
    }
    RtspPictureBuilder builder;
    QByteArray picture;
    int outWidth = 0;
    int outHeight = 0;
    QVERIFY(builder.build(source.frame(), &picture, &outWidth, &outHeight));
    QCOMPARE(QSize(outWidth, outHeight), QSize(width, height));
    QCOMPARE(picture.size(), width * height * 3 / 2);
    // Limited range: Y 16 + 219 x / 255, chroma 128 + 224 (c - 128) / 255.
    auto limitedChroma = [](int c) { return qRound(128 + 224.0 * (c - 128) / 255); };
    const qint64 u = width * height;
    const qint64 v = u + u / 4;
    const int cw = width / 2;
    QString why;
    QVERIFY2(planeNear(picture, 0, width, 0, height, width, qRound(16 + 219 * 200 / 255.0), 2, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, u, cw, 0, height / 4 - 1, cw, limitedChroma(60), 2, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, u, cw, height / 4 + 1, height / 2, cw, limitedChroma(200), 2, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, v, cw, 0, height / 4 - 1, cw, limitedChroma(180), 2, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, v, cw, height / 4 + 1, height / 2, cw, limitedChroma(40), 2, &why), qPrintable(why));
}

void tst_RtspPicture::tenBitThroughScaler()
{
    const int width = 32;
    const int height = 16;
    TestFrame source(AV_PIX_FMT_YUV420P10LE, width, height, { width * 2, width, width }, { height, height / 2, height / 2 });
    auto fill = [&](int plane, int rows, int columns, quint16 value) {
        for (int row = 0; row < rows; ++row) {
            auto *samples = reinterpret_cast<quint16 *>(source.at(plane, row, 0));
            for (int x = 0; x < columns; ++x)
                samples[x] = qToLittleEndian(value);
        }
    };
    fill(0, height, width, 800);
    fill(1, height / 2, width / 2, 256);
    fill(2, height / 2, width / 2, 768);
    RtspPictureBuilder builder;
    QByteArray picture;
    int outWidth = 0;
    int outHeight = 0;
    QVERIFY(builder.build(source.frame(), &picture, &outWidth, &outHeight));
    QCOMPARE(QSize(outWidth, outHeight), QSize(width, height));
    QString why;
    const qint64 u = width * height;
    QVERIFY2(planeNear(picture, 0, width, 0, height, width, 200, 1, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, u, width / 2, 0, height / 2, width / 2, 64, 1, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, u + u / 4, width / 2, 0, height / 2, width / 2, 192, 1, &why), qPrintable(why));
}

void tst_RtspPicture::twoPlaneFormat()
{
    // NV12 has no third plane: the picture comes from the scaler, not from a null pointer.
    const int width = 16;
    const int height = 8;
    TestFrame source(AV_PIX_FMT_NV12, width, height, { width, width }, { height, height / 2 });
    for (int row = 0; row < height; ++row)
        std::memset(source.at(0, row, 0), 120, width);
    for (int row = 0; row < height / 2; ++row) {
        for (int x = 0; x < width / 2; ++x) {
            *source.at(1, row, 2 * x) = 70;
            *source.at(1, row, 2 * x + 1) = 190;
        }
    }
    RtspPictureBuilder builder;
    QByteArray picture;
    int outWidth = 0;
    int outHeight = 0;
    QVERIFY(builder.build(source.frame(), &picture, &outWidth, &outHeight));
    QCOMPARE(QSize(outWidth, outHeight), QSize(width, height));
    QString why;
    const qint64 u = width * height;
    QVERIFY2(planeNear(picture, 0, width, 0, height, width, 120, 1, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, u, width / 2, 0, height / 2, width / 2, 70, 1, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, u + u / 4, width / 2, 0, height / 2, width / 2, 190, 1, &why), qPrintable(why));
}

void tst_RtspPicture::oddSizeThroughScaler()
{
    TestFrame source(AV_PIX_FMT_YUV444P, 7, 5, { 8, 8, 8 }, { 5, 5, 5 });
    for (int plane = 0; plane < 3; ++plane) {
        for (int row = 0; row < 5; ++row)
            std::memset(source.at(plane, row, 0), 100 + plane * 20, 7);
    }
    RtspPictureBuilder builder;
    QByteArray picture;
    int outWidth = 0;
    int outHeight = 0;
    QVERIFY(builder.build(source.frame(), &picture, &outWidth, &outHeight));
    QCOMPARE(QSize(outWidth, outHeight), QSize(6, 4));
    QCOMPARE(picture.size(), 6 * 4 * 3 / 2);
    QString why;
    QVERIFY2(planeNear(picture, 0, 6, 0, 4, 6, 100, 2, &why), qPrintable(why));
    QVERIFY2(planeNear(picture, 24 + 6, 3, 0, 2, 3, 140, 2, &why), qPrintable(why));
}

void tst_RtspPicture::audioBuffer_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("samples");
    QTest::newRow("packed s16 stereo, as G.711 decodes") << int(AV_SAMPLE_FMT_S16) << 2 << 160;
    QTest::newRow("packed s16 mono") << int(AV_SAMPLE_FMT_S16) << 1 << 160;
    QTest::newRow("planar float stereo, as Opus decodes") << int(AV_SAMPLE_FMT_FLTP) << 2 << 960;
    QTest::newRow("planar s16, three channels") << int(AV_SAMPLE_FMT_S16P) << 3 << 100;
    QTest::newRow("packed float six channels") << int(AV_SAMPLE_FMT_FLT) << 6 << 48;
}

void tst_RtspPicture::audioBuffer()
{
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, samples);
    AVFrame *frame = av_frame_alloc();
    frame->format = format;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, channels);
    QCOMPARE(av_frame_get_buffer(frame, 0), 0);
    const auto sampleFormat = AVSampleFormat(format);
    const int bytes = av_get_bytes_per_sample(sampleFormat);
    const bool planar = av_sample_fmt_is_planar(sampleFormat);
    // Byte b of sample i of channel c holds a value that names all three.
    auto valueOf = [](int i, int c, int b) { return uchar((i * 31 + c * 101 + b * 7) & 0xFF); };
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            for (int b = 0; b < bytes; ++b) {
                uint8_t *at = planar ? frame->extended_data[c] + i * bytes + b
                                     : frame->extended_data[0] + (i * channels + c) * bytes + b;
                *at = valueOf(i, c, b);
            }
        }
    }
    const QByteArray buffer = rtspAudioBuffer(frame, format);
    QCOMPARE(buffer.size(), samples * channels * bytes);
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            for (int b = 0; b < bytes; ++b) {
                if (uchar(buffer.at((i * channels + c) * bytes + b)) != valueOf(i, c, b))
                    QFAIL(qPrintable(QStringLiteral("sample %1 channel %2 byte %3").arg(i).arg(c).arg(b)));
            }
        }
    }
    frame->nb_samples = 0;
    QVERIFY(rtspAudioBuffer(frame, format).isEmpty());
    av_frame_free(&frame);
}

QTEST_APPLESS_MAIN(tst_RtspPicture)
#include "tst_rtsppicture.moc"
