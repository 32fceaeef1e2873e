// Which mode and which FFmpeg protocols a camera URL gets, and how it appears in log lines.
#include "rtspurl.h"

#include <QtTest>

Q_DECLARE_METATYPE(StreamMode)

class tst_RtspUrl : public QObject
{
    Q_OBJECT
private slots:
    void mode_data();
    void mode();
    void whitelist();
    void logForm_data();
    void logForm();
};

void tst_RtspUrl::mode_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<StreamMode>("mode");
    QTest::newRow("rtsp camera") << "rtsp://127.0.0.1:554/h264" << StreamMode::Rtsp;
    QTest::newRow("rtsp with user info") << "rtsp://admin:pw@10.0.0.2/ch1" << StreamMode::Rtsp;
    QTest::newRow("rtmp") << "rtmp://127.0.0.1/live/cam" << StreamMode::Rtmp;
    QTest::newRow("udp") << "udp://127.0.0.1:5000" << StreamMode::Udp;
    QTest::newRow("scheme inside the text") << "camera rtsp://127.0.0.1/h264" << StreamMode::Rtsp;
    QTest::newRow("first network scheme wins") << "udp://h:1?x=rtsp://a" << StreamMode::Udp;
    QTest::newRow("http carrying an rtsp address") << "http://evil/?u=rtsp://a" << StreamMode::Rtsp;
    QTest::newRow("scheme case matters") << "RTSP://127.0.0.1/h264" << StreamMode::Unsupported;
    QTest::newRow("absolute path") << "/home/u/clip.mp4" << StreamMode::File;
    QTest::newRow("relative path") << "videos/clip.mp4" << StreamMode::File;
    QTest::newRow("path with a colon later") << "/tmp/a:b.mp4" << StreamMode::File;
    QTest::newRow("file url") << "file:///tmp/clip.mp4" << StreamMode::File;
    QTest::newRow("file url upper case") << "FILE:/tmp/clip.mp4" << StreamMode::File;
    QTest::newRow("http") << "http://127.0.0.1/clip.mp4" << StreamMode::Unsupported;
    QTest::newRow("https") << "https://127.0.0.1/clip.mp4" << StreamMode::Unsupported;
    QTest::newRow("ffmpeg pipe protocol") << "pipe:0" << StreamMode::Unsupported;
    QTest::newRow("ffmpeg concat protocol") << "concat:/a.ts|/b.ts" << StreamMode::Unsupported;
}

void tst_RtspUrl::mode()
{
    QFETCH(QString, url);
    QFETCH(StreamMode, mode);
    QCOMPARE(streamModeOf(url), mode);
}

void tst_RtspUrl::whitelist()
{
    QCOMPARE(protocolWhitelistOf(StreamMode::Rtsp), QByteArray("rtsp,rtp,tcp,udp"));
    QCOMPARE(protocolWhitelistOf(StreamMode::Rtmp), QByteArray("rtmp,tcp"));
    QCOMPARE(protocolWhitelistOf(StreamMode::Udp), QByteArray("udp,rtp"));
    QCOMPARE(protocolWhitelistOf(StreamMode::File), QByteArray("file"));
    QVERIFY(protocolWhitelistOf(StreamMode::Unsupported).isEmpty());
}

void tst_RtspUrl::logForm_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");
    QTest::newRow("user and password") << "rtsp://user:secret@127.0.0.1:8554/h264" << "rtsp://127.0.0.1:8554/h264";
    QTest::newRow("user only") << "rtmp://user@host/live" << "rtmp://host/live";
    QTest::newRow("at sign in the password") << "rtsp://u:p@ss@host/x" << "rtsp://host/x";
    QTest::newRow("at sign in the path stays") << "rtsp://host/a@b" << "rtsp://host/a@b";
    QTest::newRow("no authority end") << "udp://u:pw@127.0.0.1:5000" << "udp://127.0.0.1:5000";
    QTest::newRow("query") << "rtsp://u:pw@host?x=1" << "rtsp://host?x=1";
    QTest::newRow("two urls") << "x rtsp://a:b@h/1 rtmp://c:d@g/2" << "x rtsp://h/1 rtmp://g/2";
    QTest::newRow("plain path") << "/tmp/a@b.mp4" << "/tmp/a@b.mp4";
}

void tst_RtspUrl::logForm()
{
    QFETCH(QString, url);
    QFETCH(QString, logged);
    QCOMPARE(urlForLog(url), logged);
}

QTEST_APPLESS_MAIN(tst_RtspUrl)
#include "tst_rtspurl.moc"
