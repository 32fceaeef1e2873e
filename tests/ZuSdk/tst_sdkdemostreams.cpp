// The stand-in platform of scripts/run (scripts/demo-platform: gateway, media relay, HTTP platform) as the
// members of a room meet it: session library test hosts T and S are in one room, a member C who joins
// with its camera on (the engine's synthetic camera) publishes it through the relay as the session
// library does, and S learns of both its camera streams, the big one and the small one, as the room's
// stream reports.
#include "sdkscenario.h"

#include <QProcess>
#include <QTest>

#include <memory>

using namespace sdkscenario;

namespace {

const QString kRoom = QStringLiteral("demo1");

std::function<bool(const QJsonObject &)> streamOf(const QString &userId, int type)
{
    return [userId, type](const QJsonObject &l) {
        return l["roomId"].toString() == kRoom && l["userId"].toString() == userId && l["index"].toInt() == 0
            && l["type"].toInt() == type;
    };
}

} // namespace

class tst_SdkDemoStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void joiningCameraIsReportedAsBothStreams();

private:
    QTemporaryDir m_home;
    QProcess m_platform;
    quint16 m_port = 0;
    std::unique_ptr<ZuSdkHost> m_t;
    std::unique_ptr<ZuSdkHost> m_s;
    std::unique_ptr<ZuSdkHost> m_c;
};

void tst_SdkDemoStreams::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    qputenv("RTCENGINE_MODE", "loopback");
    qputenv("RTCENGINE_CAMERAS", "1");
    m_platform.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its log in the test's folder: build/demo is a user's demo run's.
    m_platform.start(QStringLiteral(DEMO_PLATFORM), { QStringLiteral(BUILD_DIR), m_home.path() });
    QVERIFY(m_platform.waitForStarted(10000));
    QByteArray said;
    while (!said.contains('\n') && m_platform.waitForReadyRead(30000))
        said += m_platform.readAllStandardOutput();
    QVERIFY2(said.startsWith("platform http://127.0.0.1:"), said.constData());
    m_port = quint16(said.trimmed().split(':').last().toUInt());
    m_t = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    m_s = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_t, m_port, QStringLiteral("T")) && joinRoom(*m_t, kRoom, member(QStringLiteral("T"), 1)));
    QVERIFY(startMember(*m_s, m_port, QStringLiteral("S")) && joinRoom(*m_s, kRoom, member(QStringLiteral("S"), 2)));
}

void tst_SdkDemoStreams::cleanupTestCase()
{
    m_c.reset();
    m_s.reset();
    m_t.reset();
    m_platform.closeWriteChannel(); // the platform and its stand-ins end when their input closes
    if (!m_platform.waitForFinished(20000))
        m_platform.kill();
}

void tst_SdkDemoStreams::joiningCameraIsReportedAsBothStreams()
{
    m_c = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QJsonObject info = member(QStringLiteral("C"), 2);
    info["video"] = true;
    QVERIFY(startMember(*m_c, m_port, QStringLiteral("C")) && joinRoom(*m_c, kRoom, info));
    QVERIFY(waitCallback(*m_s, QStringLiteral("streamCreate"), streamOf(QStringLiteral("C"), 2)));
    QVERIFY(waitCallback(*m_s, QStringLiteral("streamCreate"), streamOf(QStringLiteral("C"), 16)));
}

QTEST_GUILESS_MAIN(tst_SdkDemoStreams)
#include "tst_sdkdemostreams.moc"
