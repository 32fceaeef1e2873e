// UpdateMain's package download when the network comes back: the gateway offer from the HTTP stand-in,
// the package from Debian's nginx behind a relay that drops the first connection half-way, the network
// state handed in through UpdateProgramDialog::onNetworkChanged as the about page does. And packages the
// HTTP stand-in serves past the offer's size or stalled.
#include "updatemain.h"
#include "updateprogramdialog.h"

#include "httppeerprocess.h"
#include "nginx/cutrelay.h"
#include "nginx/nginxpeer.h"
#include "replylimits.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kGateway = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate");
// 3146049 bytes. The odd 321 keeps the size off any round block boundary, so the last block
// written is a partial one.
constexpr qint64 kPackageBytes = 3 * 1048576 + 321;
// Because headers count too, fewer than 1500000 package bytes reach the file. The exact number is
// not known beforehand, which is why the test reads it from the disk.
constexpr qint64 kCutAfterBytes = 1500000; // of the first answer, its headers included

// The same seed gives the same bytes on each run. Different seeds give content of equal length
// that differs, which is how a package is changed on the server without its size showing it.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening for writing empties an existing file, so a second call replaces the content. A short
    // write counts as failure.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The digest of a file as another program computes it.
QString pythonMd5(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import hashlib,sys;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())"), path });
    return python.waitForFinished(30000) ? QString::fromLatin1(python.readAllStandardOutput().trimmed()) : QString();
}
} // namespace

class tst_UpdateMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void networkBackResumesPackage_data();
    void networkBackResumesPackage();
    void packagePastTheOfferFails_data();
    void packagePastTheOfferFails();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_docRoot;
    // Members are built in the order of declaration, so m_docRoot has to stand above this line,
    // which reads its path. Destruction runs the other way, and both servers go before the folder
    // they serve.
    HttpPeerProcess m_peer { QStringLiteral(HTTPPEER_SCRIPT), { QStringLiteral("--files"), m_docRoot.path() } };
    NginxPeer m_nginx;
};

void tst_UpdateMain::initTestCase()
{
    QVERIFY(m_home.isValid() && m_docRoot.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
    QVERIFY(m_peer.start());
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_peer.origin());
    QVERIFY(m_nginx.start(m_docRoot.path()));
}

void tst_UpdateMain::networkBackResumesPackage_data()
{
    QTest::addColumn<QString>("folder"); // under nginx's root: "norange/" ignores Range
    QTest::addColumn<bool>("withDigest");
    QTest::addColumn<bool>("changedOnServer"); // the package's bytes change while the network is away
    QTest::addColumn<QString>("secondRange"); // "cut": from the bytes received
    QTest::addColumn<bool>("success");
    QTest::newRow("resumed from the bytes received") << "" << true << false << "cut" << true;
    // An empty secondRange means the Range header is not checked; the row still needs two requests
    // and a whole package at the end.
    QTest::newRow("server ignoring Range sends it whole") << "norange/" << true << false << "" << true;
    // The file would be the start of the old bytes followed by the end of the new ones. Its length
    // is right, so only the digest can tell.
    QTest::newRow("joined bytes that differ fail the digest") << "" << true << true << "cut" << false;
    // Without a digest a wrong join could not be noticed, so the second request has to ask from
    // byte 0.
    QTest::newRow("no digest: starts again") << "" << false << true << "bytes=0-" << true;
}

void tst_UpdateMain::networkBackResumesPackage()
{
    QFETCH(QString, folder);
    QFETCH(bool, withDigest);
    QFETCH(bool, changedOnServer);
    QFETCH(QString, secondRange);
    QFETCH(bool, success);

    // The row's name goes into the file name with dashes for spaces, as in
    // "package-no-digest:-starts-again.bin". The rows share one cache folder and one access log,
    // and separate names keep their files and log lines apart.
    const QString name = QStringLiteral("package-%1.bin").arg(QTest::currentDataTag()).replace(' ', '-');
    const QString served = m_docRoot.filePath(name);
    const QByteArray first = randomBytes(kPackageBytes, 7);
    QVERIFY(writeFile(served, first));
    CutRelay relay(m_nginx.port(), kCutAfterBytes);
    QVERIFY(relay.listen());
    // The address leads to the relay and not to nginx itself, otherwise nothing would cut the
    // connection.
    const QString url = relay.origin() + QLatin1Char('/') + folder + name;
    // Taken from the first content and left as it is when the served file changes later.
    const QString md5 = withDigest
        ? QString::fromLatin1(QCryptographicHash::hash(first, QCryptographicHash::Md5).toHex())
        : QString();
    const QJsonObject reply { { "code", 200 },
        { "data",
            QJsonObject { { "update_info",
                QJsonObject { { "app_url", url }, { "app_version", "9.0.0" }, { "app_size", double(kPackageBytes) },
                    { "md5", md5 }, { "app_force_update", 0 } } } } } };
    QVERIFY(m_peer.set(kGateway + QStringLiteral("?appid=103"), { { "json", reply } }));

    UpdateProgramDialog dialog;
    // The updater comes from the dialog, so onNetworkChanged() acts on the very download the spies
    // watch.
    UpdateMain *updater = dialog.updateMain();
    QSignalSpy info(updater, &UpdateMain::updateInfo);
    updater->checkNewUpdate(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("103"));
    // startDown() takes its address from the offer, so the offer must have arrived first.
    QVERIFY(info.wait(30000));

    QSignalSpy finished(updater, &UpdateMain::downloadFinished);
    QSignalSpy percent(updater, &UpdateMain::downloadPercent);
    updater->startDown();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(relay.cuts(), 1);
    const QString package = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + '/' + name;
    // The partial file stays on disk after the failure and its size is the next offset: with n
    // bytes received, numbered 0 to n-1, the download goes on at byte n. Zero or the full size
    // would leave nothing to resume, so both are ruled out.
    const qint64 received = QFileInfo(package).size();
    QVERIFY2(received > 0 && received < kPackageBytes, qPrintable(QString::number(received)));

    if (changedOnServer)
        QVERIFY(writeFile(served, randomBytes(kPackageBytes, 8)));
    dialog.onNetworkChanged(false); // still away: nothing happens
    // Waiting runs the event loop, so a download started by mistake would have time to report.
    QTest::qWait(200);
    QCOMPARE(finished.count(), 1);
    dialog.onNetworkChanged(true);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), success);

    // The space at the end matches the full file name only. Exactly two lines are allowed: the cut
    // request and the one after it.
    const QStringList log = m_nginx.accessLog().filter(QLatin1Char('/') + folder + name + QLatin1Char(' '));
    QCOMPARE(log.size(), 2);
    // With 1400000 bytes received, the line has to end in 206 "bytes=1400000-". The folder is left
    // out of the expected text because both "cut" rows use the root.
    if (secondRange == QLatin1String("cut"))
        QCOMPARE(log.at(1), QStringLiteral("/%1 206 \"bytes=%2-\"").arg(name).arg(received));
    else if (!secondRange.isEmpty())
        QVERIFY2(log.at(1).endsWith(QLatin1Char('"') + secondRange + QLatin1Char('"')), qPrintable(log.at(1)));
    if (success) {
        // Compared with what is served now, which in the row without a digest is the changed
        // content.
        QCOMPARE(pythonMd5(package), pythonMd5(served));
        // The last progress report covers the whole package, with the bytes from before the cut
        // counted in.
        QCOMPARE(percent.last().at(0).toLongLong(), kPackageBytes);
        QCOMPARE(percent.last().at(1).toLongLong(), kPackageBytes);
    } else {
        QVERIFY(!QFile::exists(package)); // a package that fails its digest is never offered for install
    }
}

// The offer's size is the package's cap; a package that passes it, or a server that drips it, fails the
// download, and no more than the offer's size is written.
void tst_UpdateMain::packagePastTheOfferFails_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // The breaches are built around the offered size, so each one is measured against this package
    // and not a general limit.
    for (const replylimits::Breach &breach : replylimits::readerBreaches(kPackageBytes))
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_UpdateMain::packagePastTheOfferFails()
{
    QFETCH(QJsonObject, knobs);
    const QString name = QStringLiteral("offer-%1.bin").arg(QTest::currentDataTag()).replace(' ', '-');
    QVERIFY(writeFile(m_docRoot.filePath(name), randomBytes(kPackageBytes, 9)));
    const QString path = QStringLiteral("/files/") + name;
    QVERIFY(m_peer.set(path, knobs));
    // A named object, so it lasts until the test function ends and covers the whole download.
    const replylimits::ShortDeadline deadline(knobs);
    // No digest: only the cap and the stall limit can refuse the package.
    const QJsonObject reply { { "code", 200 },
        { "data",
            QJsonObject { { "update_info",
                QJsonObject { { "app_url", QStringLiteral("http://") + m_peer.origin() + path },
                    { "app_version", "9.0.0" }, { "app_size", double(kPackageBytes) }, { "app_force_update", 0 } } } } } };
    QVERIFY(m_peer.set(kGateway + QStringLiteral("?appid=103"), { { "json", reply } }));

    UpdateProgramDialog dialog;
    UpdateMain *updater = dialog.updateMain();
    QSignalSpy info(updater, &UpdateMain::updateInfo);
    updater->checkNewUpdate(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("103"));
    QVERIFY(info.wait(30000));
    QSignalSpy finished(updater, &UpdateMain::downloadFinished);
    updater->startDown();
    // The limit grows with kSlowdown, so that slower test runs are not taken for a hang.
    QVERIFY(finished.wait(40000 * testsupport::kSlowdown));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    const QString package = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + '/' + name;
    // A missing file has size 0 here, so both a removed package and a partial one pass.
    QVERIFY(QFileInfo(package).size() <= kPackageBytes);
}

QTEST_MAIN(tst_UpdateMain)
#include "tst_updatemain.moc"
