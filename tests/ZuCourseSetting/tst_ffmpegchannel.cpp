// File mode's video worker: packets of a real file through FFmpegVideoChannel, whatever frame rate the
// file states.
#include "ffmpegchannel.h"

#include <QtTest>

#include <cmath>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class tst_FFmpegChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void frameRate_data();
    void frameRate();

private:
    // The directory and the clip in it are deleted with the test object, so every data row can
    // reopen the same file.
    QTemporaryDir m_dir;
    QString m_file;
};

void tst_FFmpegChannel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("clip.mp4"));
    QProcess ffmpeg;
    // 0.4 s at 25 frames per second gives 10 frames, 40 ms apart. With B-frames off, packets are
    // stored in display order.
    ffmpeg.start(QStringLiteral("ffmpeg"), { "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25",
                                             "-t", "0.4", "-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p", m_file });
    // This also fails when the ffmpeg program cannot be started, so it has to be on the PATH.
    QVERIFY(ffmpeg.waitForFinished(30000));
    QCOMPARE(ffmpeg.exitCode(), 0);
}

void tst_FFmpegChannel::frameRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("as stated, 25") << 25.0;
    // Not zero as a double, but 0 once converted to an integer, so comparing the double with zero
    // would miss it.
    QTest::newRow("truncates to 0") << 0.5;
    QTest::newRow("zero") << 0.0;
    // NaN compares false with every number, so a plain "rate <= 0" test would let it through.
    QTest::newRow("not a number") << std::nan("");
}

void tst_FFmpegChannel::frameRate()
{
    // A rate of 0 would divide the frame delay by zero: the worker keeps 30 and plays on.
    QFETCH(double, rate);
    AVFormatContext *format = nullptr;
    QCOMPARE(avformat_open_input(&format, m_file.toUtf8().constData(), nullptr, nullptr), 0);
    QVERIFY(avformat_find_stream_info(format, nullptr) >= 0);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    QVERIFY(index >= 0);
    const AVStream *stream = format->streams[index];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    QVERIFY(avcodec_parameters_to_context(decoder, stream->codecpar) >= 0);
    QCOMPARE(avcodec_open2(decoder, codec, nullptr), 0);

    std::mutex mutex;
    QVector<qint64> positions;
    {
        // The inner scope destroys the channel before the decoder is freed, and while the mutex
        // and list its callback refers to still exist.
        FFmpegVideoChannel channel(index, decoder);
        channel.setTimeBase(stream->time_base.num, stream->time_base.den);
        channel.setFrameRate(rate);
        channel.setPositionReport([&](qint64 ms) {
            std::lock_guard<std::mutex> guard(mutex);
            positions.append(ms);
        });
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            // The clone holds its own reference to the data, so unreferencing the reading packet
            // leaves the queued one intact.
            if (packet->stream_index == index)
                channel.pushPacket(av_packet_clone(packet));
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        channel.startWorker();
        QTRY_VERIFY_WITH_TIMEOUT(channel.queuedPackets() == 0, 10000);
        // An empty queue does not mean the last frames were reported, so this waits separately,
        // for 8 of the 10.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            std::lock_guard<std::mutex> guard(mutex);
            return positions.size() >= 8;
        }(), 10000);
        QVERIFY(channel.isRunning());
    }
    std::lock_guard<std::mutex> guard(mutex);
    QCOMPARE(positions.first(), 0);
    // The step is 40 ms in every row; spacing by a rate of 30 would give about 33.
    for (int i = 1; i < positions.size(); ++i)
        QCOMPARE(positions.at(i) - positions.at(i - 1), 40);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}

QTEST_GUILESS_MAIN(tst_FFmpegChannel)
#include "tst_ffmpegchannel.moc"
