// The service's own update check and its download task (it runs as root) against the HTTP stand-in on
// loopback, held to the shared HTTP limits: a reply dripped past the deadline, declared past the cap or
// without end is given up, and each ends in its own failure path (no offer, no installer; the partial
// file keeps nothing of the reply). Both ask for the body unencoded.
#include "httppeerprocess.h"
#include "messagecapture.h"
#include "replylimits.h"
#include "zudownloadtask.h"
#include "zuselfupdaterctrl.h"
#include "zuutility.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 kOfferedBytes = 3000000; // the offer's size of the package, past one chunk


const QString kCheckPath
    = QStringLiteral("/classroom/v1/appmanager/getupdate?appid=7c0b6a52-3f1e-4d8a-9b25-5e8f1c2d4a60");
const QString kInstallerPath = QStringLiteral("/installers/setup.bin");

QString headerOf(const QJsonObject &request, const char *name)
{
    for (const QJsonValue &pair : request.value(QStringLiteral("headers")).toArray()) {
        if (pair.toArray().at(0).toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

} // namespace

class tst_ZuUpdateLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void selfCheckPastTheLimits_data();
    void selfCheckPastTheLimits();
    void downloadPastTheLimits_data();
    void downloadPastTheLimits();

private:
    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<testsupport::MessageCapture> m_log;
};

void tst_ZuUpdateLimits::initTestCase()
{
    QVERIFY(m_home.isValid());
    qRegisterMetaType<ZuDownloadTask::TaskInfo>("ZuDownloadTask::TaskInfo");
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (m_home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
    m_log = std::make_unique<testsupport::MessageCapture>();
}

void tst_ZuUpdateLimits::init()
{
    QVERIFY(m_peer->reset());
    m_log->clear();
}

void tst_ZuUpdateLimits::selfCheckPastTheLimits_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    for (const replylimits::Breach &breach : replylimits::httpPeerBreaches())
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_ZuUpdateLimits::selfCheckPastTheLimits()
{
    QFETCH(QJsonObject, knobs);
    // A newer offer: only the limits stand between it and an update request.
    knobs.insert(QStringLiteral("json"),
        QJsonObject { { "code", 200 },
            { "data",
                QJsonObject { { "has_update", true },
                    { "update_info",
                        QJsonObject { { "app_url", "http://127.0.0.1:9/s.bin" }, { "app_version", "99.0.0" },
                            { "app_size", 10 }, { "md5", "0123456789abcdef0123456789abcdef" } } } } } });
    QVERIFY(m_peer->set(kCheckPath, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    const QString config = m_home.filePath(QStringLiteral("Config.ini"));
    {
        QSettings settings(config, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Default/host"), QStringLiteral("http://") + m_peer->origin());
    }
    ZuSelfUpdaterCtrl updater(config, QStringLiteral("ZuUpdateService"));
    QSignalSpy offered(&updater, &ZuSelfUpdaterCtrl::sigNeedUpdate);
    updater.checkUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(replylimits::hasGuardAbort(m_log->lines(QtWarningMsg)), 30000 * testsupport::kSlowdown);
    QCoreApplication::processEvents();
    QCOMPARE(offered.size(), 0);
    const QList<QJsonObject> asked = m_peer->requests(kCheckPath);
    QVERIFY(!asked.isEmpty());
    QCOMPARE(headerOf(asked.last(), "Accept-Encoding"), QStringLiteral("identity"));
}

void tst_ZuUpdateLimits::downloadPastTheLimits_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // A reply may carry at most the whole package the offer sized (a server that ignores Range sends it
    // all): one byte more is past the cap.
    for (const replylimits::Breach &breach : replylimits::httpPeerBreaches(kOfferedBytes))
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_ZuUpdateLimits::downloadPastTheLimits()
{
    QFETCH(QJsonObject, knobs);
    QVERIFY(m_peer->set(kInstallerPath, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    const QUrl origin(QStringLiteral("http://") + m_peer->origin());
    ZuDownloadTask task(origin);
    QSignalSpy finished(&task, &ZuDownloadTask::sigDownloadFinished);
    ZuDownloadTask::TaskInfo info;
    info.appName = QStringLiteral("ZuLimitsProbe%1").arg(QCoreApplication::applicationPid());
    info.version = QStringLiteral("1.0.%1").arg(QTest::currentDataTag()[0] == 'd' ? 1 : 2);
    info.url = origin.toString() + kInstallerPath;
    info.totalSize = kOfferedBytes;
    const QString partial = QDir(ZuUtility::downloadCacheDir())
                                .filePath(QStringLiteral("Silent_%1_%2.data").arg(info.appName, info.version));
    QFile::remove(partial);
    const int askedBefore = m_peer->requests(kInstallerPath).size();
    task.addTask(info);
    QTRY_VERIFY_WITH_TIMEOUT(replylimits::hasGuardAbort(m_log->lines(QtWarningMsg)), 30000 * testsupport::kSlowdown);
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(partial).size(), qint64(0), 10000);
    QCOMPARE(finished.size(), 0);
    // On a slowed machine the peer may report the request only after the client's deadline ended it.
    QVERIFY(m_peer->waitForRequests(kInstallerPath, askedBefore + 1));
    QCOMPARE(m_peer->requests(kInstallerPath).size(), askedBefore + 1); // dropped, not retried at once
    QCOMPARE(headerOf(m_peer->requests(kInstallerPath).last(), "Accept-Encoding"), QStringLiteral("identity"));
    QFile::remove(partial);
}

QTEST_GUILESS_MAIN(tst_ZuUpdateLimits)
#include "tst_zuupdatelimits.moc"
