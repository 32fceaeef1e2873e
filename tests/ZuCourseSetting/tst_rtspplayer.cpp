// The camera stream player against the RTSP stand-in, streams pushed by the ffmpeg tool, local files
// and silent listeners. Reference pictures come from the ffmpeg tool, an independent decoder.
#include "rtspplayer.h"
#include "rtspserverprocess.h"

#include <QtNetwork>
#include <QtTest>

#include <cstdarg>
#include <thread>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

namespace {

constexpr int kBoundMs = 30000; // generous: a bound, not a measurement

// Every Qt log line and every FFmpeg log line of the process.
class LogCapture
{
public:
    static void install()
    {
        s_previous = qInstallMessageHandler(&LogCapture::onQtMessage);
        av_log_set_callback(&LogCapture::onFFmpegMessage);
    }
    static QStringList lines()
    {
        QMutexLocker guard(&s_mutex);
        return s_lines;
    }
    static int count(const QString &text)
    {
        int found = 0;
        for (const QString &line : lines())
            found += line.contains(text) ? 1 : 0;
        return found;
    }
    static void clear()
    {
        QMutexLocker guard(&s_mutex);
        s_lines.clear();
    }

private:
    static void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker guard(&s_mutex);
            s_lines.append(message);
        }
        s_previous(type, context, message);
    }
    static void onFFmpegMessage(void *object, int level, const char *format, va_list arguments)
    {
        char line[2048];
        int prefix = 1;
        av_log_format_line(object, level, format, arguments, line, sizeof line, &prefix);
        QMutexLocker guard(&s_mutex);
        s_lines.append(QString::fromUtf8(line));
    }

    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

struct Picture
{
    QByteArray data;
    int width = 0;
    int height = 0;
    uchar at(int plane, int x, int y) const
    {
        const int luma = width * height;
        if (plane == 0)
            return uchar(data.at(y * width + x));
        return uchar(data.at(luma + (plane - 1) * (luma / 4) + (y / 2) * (width / 2) + x / 2));
    }
};

// One raw I420 frame decoded by the ffmpeg tool.
Picture referenceFrame(const QStringList &input, int width, int height)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-nostdin", "-v", "error" } + input
                     + QStringList { "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-" });
    ffmpeg.waitForFinished(kBoundMs);
    return { ffmpeg.readAllStandardOutput(), width, height };
}

QString ffmpegProblem(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-nostdin", "-v", "error", "-y" } + arguments);
    if (!ffmpeg.waitForFinished(kBoundMs) || ffmpeg.exitCode() != 0)
        return QString::fromUtf8(ffmpeg.readAllStandardError());
    return {};
}

// Counts the player's `stoped` on the test's thread. The player emits from its own thread, possibly
// before a QSignalSpy::wait would begin (which then waits for a second one); a queued count misses none.
class StopCounter : public QObject
{
public:
    explicit StopCounter(RtspPlayer *player)
    {
        connect(player, &RtspPlayer::stoped, this, [this] { ++m_count; });
    }
    bool wait(int timeoutMs)
    {
        return QTest::qWaitFor([this] { return m_count > 0; }, timeoutMs);
    }
    int size() const { return m_count; }

private:
    int m_count = 0;
};

// The picture of the latest yuvDataChanged.
Picture lastPicture(const QSignalSpy &spy)
{
    const QList<QVariant> &arguments = spy.last();
    return { arguments.at(0).toByteArray(), arguments.at(1).toInt(), arguments.at(2).toInt() };
}

} // namespace

class tst_RtspPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void h264Pictures();
    void barCentres_data();
    void barCentres();
    void audio_data();
    void audio();
    void serverRestartedOnItsPort();
    void stalledServerTimesOut();
    void silentListenerFailsOnce();
    void stopDuringHangingOpen();
    void playFromAnotherThread();
    void fileMode();
    void otherSchemesRefused_data();
    void otherSchemesRefused();
    void credentialsNeverLogged();

private:
    RtspServerProcess m_server;
    QTemporaryDir m_dir;
};

void tst_RtspPlayer::initTestCase()
{
    LogCapture::install();
    QVERIFY(m_dir.isValid());
    QVERIFY(m_server.start());
}

void tst_RtspPlayer::init()
{
    LogCapture::clear();
}

void tst_RtspPlayer::h264Pictures()
{
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
    QSignalSpy stopped(&player, &RtspPlayer::stoped);
    player.play(m_server.url("/h264"));
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 5, kBoundMs);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).at(0).toBool(), true);
    for (const QList<QVariant> &picture : qAsConst(pictures)) {
        QCOMPARE(picture.at(1).toInt(), 1280);
        QCOMPARE(picture.at(2).toInt(), 720);
        QCOMPARE(picture.at(0).toByteArray().size(), 1280 * 720 * 3 / 2);
    }
    player.stop();
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!player.isRunning());
}

void tst_RtspPlayer::barCentres_data()
{
    QTest::addColumn<QString>("source"); // a mount of the stand-in, or "udp" for the pushed 10-bit stream
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("h264 1280 x 720") << "/h264" << 1280 << 720;
    QTest::newRow("h264 704 x 576") << "/h264-704" << 704 << 576;
    QTest::newRow("mjpeg 4:2:2") << "/mjpeg" << 640 << 480;
    QTest::newRow("10-bit h264 over udp") << "udp" << 640 << 480;
}

void tst_RtspPlayer::barCentres()
{
    QFETCH(QString, source);
    QFETCH(int, width);
    QFETCH(int, height);
    QString url;
    Picture reference;
    QProcess pusher;
    if (source == QLatin1String("udp")) {
        const QString file = m_dir.filePath(QStringLiteral("bars10.ts"));
        const QString problem = ffmpegProblem({ "-f", "lavfi", "-i", QStringLiteral("smptebars=size=%1x%2:rate=25").arg(width).arg(height),
                                                "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p10le", "-g", "25", "-bf", "0",
                                                "-f", "mpegts", file });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        reference = referenceFrame({ "-i", file }, width, height);
        // Hold the port until the pusher's first datagram: the player's open times out after 2 s without
        // data, and a loaded machine can take longer than that to start ffmpeg.
        QUdpSocket first;
        QVERIFY(first.bind(QHostAddress(QHostAddress::LocalHost), 0));
        url = QStringLiteral("udp://127.0.0.1:%1").arg(first.localPort());
        pusher.start(QStringLiteral("ffmpeg"), { "-nostdin", "-v", "error", "-re", "-stream_loop", "-1", "-i", file, "-c", "copy",
                                                 "-f", "mpegts", url + QStringLiteral("?pkt_size=1316") });
        QVERIFY(pusher.waitForStarted(kBoundMs));
        QTRY_VERIFY_WITH_TIMEOUT(first.hasPendingDatagrams(), kBoundMs);
        first.close();
    } else {
        url = m_server.url(source);
        reference = referenceFrame({ "-rtsp_transport", "tcp", "-i", url }, width, height);
    }
    QCOMPARE(reference.data.size(), width * height * 3 / 2);

    RtspPlayer player;
    QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
    player.play(url);
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 3, kBoundMs);
    player.stop();
    pusher.kill();
    pusher.waitForFinished(kBoundMs);
    const Picture ours = lastPicture(pictures);
    QCOMPARE(ours.height, height);
    QVERIFY(ours.width >= width);
    QCOMPARE(ours.data.size(), ours.width * ours.height + 2 * (ours.width * ours.height / 4));
    const int bar = (ours.width - width) / 2; // a picture wider than the frame carries black bars
    const int row = height / 3;               // in the seven colour bars, above the clock
    for (int i = 0; i < 7; ++i) {
        const int x = (2 * i + 1) * width / 14;
        for (int plane = 0; plane < 3; ++plane) {
            const int ourValue = ours.at(plane, x + bar, row);
            const int theirValue = reference.at(plane, x, row);
            QVERIFY2(qAbs(ourValue - theirValue) <= 6, qPrintable(QStringLiteral("bar %1 plane %2: %3, reference %4")
                                                                        .arg(i).arg(plane).arg(ourValue).arg(theirValue)));
        }
    }
    if (bar > 0) {
        QCOMPARE(int(ours.at(0, bar / 2, row)), 0);
        QCOMPARE(int(ours.at(1, bar / 2, row)), 0x80);
    }
}

void tst_RtspPlayer::audio_data()
{
    QTest::addColumn<QString>("mount");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("sampleFormat");
    QTest::newRow("G.711 mu-law, packed s16") << "/pcmu" << 1 << 8000 << int(AV_SAMPLE_FMT_S16);
    QTest::newRow("Opus, planar float") << "/opus" << 2 << 48000 << int(AV_SAMPLE_FMT_FLTP);
}

void tst_RtspPlayer::audio()
{
    QFETCH(QString, mount);
    QFETCH(int, channels);
    QFETCH(int, sampleRate);
    QFETCH(int, sampleFormat);
    RtspPlayer player;
    QSignalSpy audio(&player, &RtspPlayer::audioDataChanged);
    QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
    player.play(m_server.url(mount));
    QTRY_VERIFY_WITH_TIMEOUT(audio.size() >= 10 && pictures.size() >= 1, kBoundMs);
    player.stop();
    double pairDifference = 0;
    double stepDifference = 0;
    for (const QList<QVariant> &frame : qAsConst(audio)) {
        const QByteArray data = frame.at(0).toByteArray();
        const int frameChannels = frame.at(1).toInt();
        const int samples = frame.at(2).toInt();
        const int bytes = frame.at(3).toInt();
        QCOMPARE(frameChannels, channels);
        QCOMPARE(frame.at(4).toInt(), sampleRate);
        QCOMPARE(frame.at(5).toInt(), sampleFormat);
        QCOMPARE(bytes, av_get_bytes_per_sample(AVSampleFormat(sampleFormat)));
        QVERIFY(samples > 0);
        QCOMPARE(data.size(), samples * channels * bytes);
        if (channels == 2) {
            // Both channels carry the same tone: interleaved pairs agree far better than neighbours.
            const auto *values = reinterpret_cast<const float *>(data.constData());
            for (int i = 0; i + 1 < samples; ++i) {
                pairDifference += qAbs(values[2 * i] - values[2 * i + 1]);
                stepDifference += qAbs(values[2 * i] - values[2 * i + 2]);
            }
        }
    }
    if (channels == 2)
        QVERIFY2(pairDifference * 10 < stepDifference, qPrintable(QStringLiteral("%1 against %2").arg(pairDifference).arg(stepDifference)));
}

void tst_RtspPlayer::serverRestartedOnItsPort()
{
    auto server = std::make_unique<RtspServerProcess>();
    QVERIFY(server->start());
    const quint16 port = server->port();
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
    player.play(server->url("/h264"));
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 1, kBoundMs);
    // A play while running, from another thread, only swaps the URL: the reconnect then takes it.
    std::thread swap([&] { player.play(server->url("/h264-704")); });
    swap.join();
    server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("read error") >= 1, kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("start reconnect") >= 1, kBoundMs);
    server = std::make_unique<RtspServerProcess>();
    QVERIFY(server->start(port));
    QTRY_VERIFY_WITH_TIMEOUT(result.size() >= 2, kBoundMs);
    for (const QList<QVariant> &each : qAsConst(result))
        QCOMPARE(each.at(0).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(pictures.last().at(2).toInt(), 576, kBoundMs);
    player.stop();
}

void tst_RtspPlayer::stalledServerTimesOut()
{
    RtspServerProcess server;
    QVERIFY(server.start());
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
    player.play(server.url("/h264"));
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 1, kBoundMs);
    QVERIFY(server.pause());
    // The connection stays open and silent: only the socket time-out ends the reads.
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("read error") >= 1, kBoundMs);
    QCOMPARE(LogCapture::count("read end"), 0);
    QVERIFY(server.resume());
    QTRY_VERIFY_WITH_TIMEOUT(result.size() >= 2, kBoundMs);
    QCOMPARE(result.last().at(0).toBool(), true);
    const int before = pictures.size();
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() > before, kBoundMs);
    player.stop();
}

void tst_RtspPlayer::silentListenerFailsOnce()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QList<QTcpSocket *> held;
    connect(&listener, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = listener.nextPendingConnection()) {
            ++connections;
            held.append(socket); // kept open, never answered
        }
    });
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    StopCounter stopped(&player);
    player.play(QStringLiteral("rtsp://127.0.0.1:%1/h264").arg(listener.serverPort()));
    QVERIFY(stopped.wait(kBoundMs));
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).at(0).toBool(), false);
    QVERIFY(player.wait(kBoundMs));
    QCoreApplication::processEvents();
    QCOMPARE(connections, 1);
    QCOMPARE(LogCapture::count("start reconnect"), 0);
    QCOMPARE(stopped.size(), 1);
    player.stop();
}

void tst_RtspPlayer::stopDuringHangingOpen()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    QSignalSpy stopped(&player, &RtspPlayer::stoped);
    player.play(QStringLiteral("rtsp://127.0.0.1:%1/h264").arg(listener.serverPort()));
    QVERIFY(listener.waitForNewConnection(kBoundMs)); // the open now waits for an answer
    player.stop();
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!player.isRunning());
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).at(0).toBool(), false);
}

void tst_RtspPlayer::playFromAnotherThread()
{
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
    std::thread first([&] { player.play(m_server.url("/h264")); });
    first.join();
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 1, kBoundMs);
    // Two more plays at once while running, each only swapping the URL.
    std::thread second([&] { player.play(m_server.url("/h264-704")); });
    std::thread third([&] { player.play(m_server.url("/h264")); });
    second.join();
    third.join();
    const int before = pictures.size();
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() > before, kBoundMs);
    player.stop();
    QCOMPARE(result.size(), 1);
    QVERIFY(!player.isRunning());
}

void tst_RtspPlayer::fileMode()
{
    const QString file = m_dir.filePath(QStringLiteral("clip25.mp4"));
    const QString problem = ffmpegProblem({ "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2", "-c:v", "libx264",
                                            "-pix_fmt", "yuv420p", "-bf", "0", file });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    QSignalSpy duration(&player, &RtspPlayer::durationChanged);
    QSignalSpy positions(&player, &RtspPlayer::positionChanged);
    QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
    StopCounter stopped(&player);
    player.play(file);
    QVERIFY(stopped.wait(kBoundMs)); // the file ends by itself
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).at(0).toBool(), true);
    QCOMPARE(duration.size(), 1);
    QCOMPARE(duration.at(0).at(0).toLongLong(), 2);
    QVERIFY2(positions.size() >= 25, qPrintable(QString::number(positions.size())));
    for (int i = 1; i < positions.size(); ++i)
        QCOMPARE(positions.at(i).at(0).toLongLong() - positions.at(i - 1).at(0).toLongLong(), 40);
    QVERIFY(pictures.isEmpty());
    player.stop();
}

void tst_RtspPlayer::otherSchemesRefused_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("http") << "http";
    QTest::newRow("https") << "https";
}

void tst_RtspPlayer::otherSchemesRefused()
{
    QFETCH(QString, scheme);
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
    RtspPlayer player;
    QSignalSpy result(&player, &RtspPlayer::playResult);
    StopCounter stopped(&player);
    player.play(QStringLiteral("%1://127.0.0.1:%2/clip.mp4").arg(scheme).arg(listener.serverPort()));
    QVERIFY(stopped.wait(kBoundMs));
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).at(0).toBool(), false);
    QVERIFY(!listener.waitForNewConnection(0));
    QVERIFY(!listener.hasPendingConnections());
}

void tst_RtspPlayer::credentialsNeverLogged()
{
    // One that opens (the stand-in ignores the user information) and one that cannot.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const QString opens = QStringLiteral("rtsp://user:secret@127.0.0.1:%1/h264").arg(m_server.port());
    const QString fails = QStringLiteral("rtsp://user:secret@127.0.0.1:%1/h264").arg(closedPort);
    {
        RtspPlayer player;
        QSignalSpy pictures(&player, &RtspPlayer::yuvDataChanged);
        player.play(opens);
        QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 1, kBoundMs);
        player.stop();
    }
    {
        RtspPlayer player;
        StopCounter stopped(&player);
        player.play(fails);
        QVERIFY(stopped.wait(kBoundMs));
    }
    const QStringList lines = LogCapture::lines();
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QLatin1String("secret")), qPrintable(line));
    QVERIFY(LogCapture::count(QStringLiteral("rtsp://127.0.0.1:%1/h264").arg(m_server.port())) >= 1); // av_dump_format
    QVERIFY(LogCapture::count(QStringLiteral("can't open the file.")) >= 1);
    QVERIFY(LogCapture::count(QStringLiteral("rtsp://127.0.0.1:%1/h264").arg(closedPort)) >= 1);
}

QTEST_GUILESS_MAIN(tst_RtspPlayer)
#include "tst_rtspplayer.moc"
