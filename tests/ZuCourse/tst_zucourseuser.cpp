// Member head pictures and course-record images from the platform stand-in into the head-image cache
// under a temporary XDG_DATA_HOME: circles cut from PNG, JPEG and wide pictures, error pages, names that
// would leave the cache folder, "viaLocal", overlapping record downloads, and pictures refused for their
// host, size or time.

#include "coursefixture.h"
#include "replylimits.h"
#include "zucoursehttpsession.h"
#include "zucourseuser.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace coursefixture;

// Runs head-picture and record-image downloads against a local peer and judges each by three
// things: what the completion signal carries, which files are left in the cache folder, and in
// places how many requests the peer received. One peer serves the whole run, while each test row
// starts from a reset peer and an emptied folder, so tests can compare the folder's exact
// contents. The usual path is to fill in a user or take the shared session, attach a signal spy,
// start the download, wait, then inspect the results.
class tst_ZuCourseUser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void detailAvatarIsACircle_data();
    void detailAvatarIsACircle();
    void errorPageGivesANullId();
    void nameOutsideTheCacheStoresNothing_data();
    void nameOutsideTheCacheStoresNothing();
    void plainAvatarSetsViaLocal();
    void overlappingRecordImagesKeepTheLaterName();
    void recordImageWithAnUnsafeNameFails();
    void refusedPicturesStoreNothing_data();
    void refusedPicturesStoreNothing();

private:
    QString url(const QString &path) const { return m_peer.domain() + path; }
    // Built anew on each call because the location follows the environment and the application
    // name, which must both be set before the first use.
    QString cacheFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/imageCache/via";
    }
    // Gives bare file names, and an empty list when the folder does not exist, so "nothing stored"
    // also holds right after init() removed it.
    QStringList cached() const { return QDir(cacheFolder()).entryList(QDir::Files); }

    CoursePeer m_peer;
};

void tst_ZuCourseUser::initTestCase()
{
    LogWatch::install(); // after the test library installed its own handler, which it keeps calling
    QVERIFY(m_peer.start());
    m_peer.setProperties(0);
    // This must hold before any test runs, because init() deletes the folder recursively. Qt Test
    // runs no test function once initTestCase() has failed.
    QVERIFY(cacheFolder().startsWith(m_peer.home())); // never the machine's own folders
}

void tst_ZuCourseUser::init()
{
    // Qt Test calls init() before every data row as well, so settings given to the peer for one
    // row do not reach the next.
    QVERIFY(m_peer.platform->reset());
    QDir(cacheFolder()).removeRecursively();
}

void tst_ZuCourseUser::detailAvatarIsACircle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("wide");
    QTest::newRow("PNG 96 x 96") << "/courseHead/u2001.png" << false;
    QTest::newRow("JPEG 40 x 40") << "/courseHead/u2001.jpg" << false;
    QTest::newRow("PNG 160 x 40") << "/courseHead/wide/u2001.png" << true;
}

void tst_ZuCourseUser::detailAvatarIsACircle()
{
    QFETCH(QString, path);
    QFETCH(bool, wide);
    ZuCourse::User user;
    user.id = QStringLiteral("u2001");
    user.headImageUrl = url(path);
    QSignalSpy finished(&user, &ZuCourse::User::finish);
    user.downloadDetailAvatar();
    // wait() counts only signals emitted while it runs, so this relies on finish arriving through
    // the event loop and not during the download call.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toString(), QStringLiteral("u2001"));

    const QString file = cacheFolder() + "/u2001.png";
    QCOMPARE(user.localHeadImagePath, file);
    QImage head(file);
    QCOMPARE(head.format() == QImage::Format_Invalid, false);
    QCOMPARE(head.size(), QSize(70, 70));
    // A picture without an alpha channel converts to alpha 255 everywhere, so the corner checks
    // would then fail.
    head = head.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint corner : { QPoint(0, 0), QPoint(69, 0), QPoint(0, 69), QPoint(69, 69) })
        QCOMPARE(qAlpha(head.pixel(corner)), 0);
    // The three points near the edge lie 31.5 pixels from the centre of a circle of radius 35,
    // which keeps them clear of its blended rim.
    for (const QPoint inside : { QPoint(35, 35), QPoint(35, 3), QPoint(3, 35), QPoint(66, 35) })
        QCOMPARE(qAlpha(head.pixel(inside)), 255);
    // With red falling by one per column over 160 columns, pixel 3 samples near column 7.5, about
    // 247, and pixel 66 near column 151.5, about 103. The limits 235 and 125 leave room for
    // smoothing yet exclude the cropped values.
    if (wide) {
        // Squeezed, not cropped: the edges of the circle show the picture's own edges (red 255 on the
        // left, 96 on the right); a centred crop would show 195 and 156.
        QVERIFY2(qRed(head.pixel(3, 35)) > 235, qPrintable(QString::number(qRed(head.pixel(3, 35)))));
        QVERIFY2(qRed(head.pixel(66, 35)) < 125, qPrintable(QString::number(qRed(head.pixel(66, 35)))));
    }
}

void tst_ZuCourseUser::errorPageGivesANullId()
{
    ZuCourse::User user;
    user.id = QStringLiteral("u2002");
    user.headImageUrl = url("/courseHead/error/u2002.png");
    QSignalSpy finished(&user, &ZuCourse::User::finish);
    user.downloadDetailAvatar();
    QVERIFY(finished.wait(30000));
    // A null string, not merely an empty one, is how the detail download reports failure.
    QVERIFY(finished.first().first().toString().isNull());
    QVERIFY(cached().isEmpty());
    QVERIFY(user.localHeadImagePath.isEmpty());
}

void tst_ZuCourseUser::nameOutsideTheCacheStoresNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("parent folder") << "../x";
    QTest::newRow("absolute") << "/tmp/x";
    QTest::newRow("empty") << "";
    QTest::newRow("65 characters") << QString(65, QLatin1Char('a'));
    QTest::newRow("space") << "u 1";
}

void tst_ZuCourseUser::nameOutsideTheCacheStoresNothing()
{
    QFETCH(QString, id);
    // Both download methods must refuse the name. A new user for each pass keeps one pass's path
    // out of the other's check.
    for (bool detail : { true, false }) {
        ZuCourse::User user;
        user.id = id;
        // The picture is one that downloads well under a good id, so only the id can be the cause
        // of the refusal.
        user.headImageUrl = url("/courseHead/u2001.png");
        QSignalSpy finished(&user, &ZuCourse::User::finish);
        detail ? user.downloadDetailAvatar() : user.downloadAvatar();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toString(), id); // the caller still hears of it
        QVERIFY(user.localHeadImagePath.isEmpty());
    }
    QVERIFY(cached().isEmpty());
    // cached() sees only the folder itself, so the file that "../x" would create one level up is
    // looked for separately.
    QVERIFY(!QFileInfo::exists(cacheFolder() + "/../x.png"));
}

void tst_ZuCourseUser::plainAvatarSetsViaLocal()
{
    // Setting an invalid QVariant removes the dynamic property, so a path left by an earlier
    // download cannot satisfy the check below.
    QCoreApplication::instance()->setProperty(ZuAppProperty::kViaLocal, QVariant());
    ZuCourse::User user;
    user.id = QStringLiteral("u2003");
    user.headImageUrl = url("/courseHead/u2003.png");
    QSignalSpy finished(&user, &ZuCourse::User::finish);
    user.downloadAvatar();
    QVERIFY(finished.wait(30000));
    const QString file = cacheFolder() + "/u2003.png";
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kViaLocal).toString(), file);
    QCOMPARE(QImage(file).size(), QSize(96, 96)); // stored as it came

    // A later failure keeps the path the object had.
    user.headImageUrl = url("/courseHead/error/u2003.png");
    user.downloadAvatar();
    QVERIFY(finished.wait(30000));
    // Unlike the detail download, the plain one reports the user's id even after a failure, so the
    // id alone does not tell success.
    QCOMPARE(finished.last().first().toString(), QStringLiteral("u2003"));
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kViaLocal).toString(), file);
}

void tst_ZuCourseUser::overlappingRecordImagesKeepTheLaterName()
{
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    QSignalSpy saved(session, &ZuCourseHttpSession::signalDownloadRecordImage);
    // The delay makes the first request's answer come after the second's, so finishing order is
    // the reverse of asking order.
    QVERIFY(m_peer.platform->set("/courseHead/first.png", { { "delayMs", 1500 } }));
    session->downloadRecordImage(url("/courseHead/first.png"));
    session->downloadRecordImage(url("/courseHead/second.jpg?size=big"));
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, 30000);
    const QString file = cacheFolder() + "/second.png";
    // Both completions name the file of the later request. Its query is dropped and its .jpg
    // ending becomes .png.
    for (const QList<QVariant> &args : saved) {
        QCOMPARE(args.at(0).toBool(), true);
        QCOMPARE(args.at(1).toString(), file);
    }
    QCOMPARE(cached(), QStringList { QStringLiteral("second.png") });
}

void tst_ZuCourseUser::recordImageWithAnUnsafeNameFails()
{
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    QSignalSpy saved(session, &ZuCourseHttpSession::signalDownloadRecordImage);
    const QString path = QStringLiteral("/courseHead/a%20b.png");
    session->downloadRecordImage(url(path));
    // The refusal too has to be signalled from the event loop, since a signal emitted inside the
    // call would be missed here.
    QVERIFY(saved.wait(30000));
    QCOMPARE(saved.first().at(0).toBool(), false);
    QVERIFY(cached().isEmpty());
    QVERIFY(m_peer.platform->requests(path).isEmpty()); // not even fetched
}

void tst_ZuCourseUser::refusedPicturesStoreNothing_data()
{
    QTest::addColumn<QString>("address"); // %1: the stand-in's port
    QTest::addColumn<QJsonObject>("knobs"); // of the picture's path
    QTest::addColumn<bool>("reachesPeer");
    const QString own = QStringLiteral("http://127.0.0.1:%1/courseHead/u2004.png");
    // The stand-in again, by another name: a host that is not the platform's.
    QTest::newRow("a foreign host") << QStringLiteral("http://localhost:%1/courseHead/u2004.png") << QJsonObject()
                                    << false;
    QTest::newRow("a file address") << QStringLiteral("file:///etc/hostname") << QJsonObject() << false;
    for (const replylimits::Breach &breach : replylimits::breaches(replylimits::Body::Picture))
        QTest::newRow(breach.name) << own << breach.knobs << true;
}

void tst_ZuCourseUser::refusedPicturesStoreNothing()
{
    QFETCH(QString, address);
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, reachesPeer);
    const QString path = QStringLiteral("/courseHead/u2004.png");
    QVERIFY(m_peer.platform->set(path, knobs));
    // Counted just before the download, so the final comparison sees only the requests this row
    // causes.
    const int before = m_peer.platform->requests(path).size();
    // A named local lives until the test returns; an unnamed temporary would be gone before the
    // download starts.
    const replylimits::ShortDeadline deadline(knobs);
    ZuCourse::User user;
    user.id = QStringLiteral("u2004");
    // The file address has no %1, and QString::arg() warns when there is no marker to replace.
    user.headImageUrl = address.contains("%1") ? address.arg(m_peer.platform->port()) : address;
    QSignalSpy finished(&user, &ZuCourse::User::finish);
    user.downloadDetailAvatar();
    // Checking the spy's size also accepts a finish emitted during the call itself, which wait()
    // would miss.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QVERIFY(finished.first().first().toString().isNull()); // a failed download
    QVERIFY(cached().isEmpty());
    // A refused address must cause no request, and a refused reply exactly one, so a retry would
    // fail the row too.
    QCOMPARE(m_peer.platform->requests(path).size(), before + (reachesPeer ? 1 : 0));
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The name is part of the cache path, so it is set before any test asks for the folder.
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCourseUser test;
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucourseuser.moc"
