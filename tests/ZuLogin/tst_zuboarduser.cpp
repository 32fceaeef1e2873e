// ZuBoard::User: the record built from the platform's user object, and the head picture fetched from the
// platform stand-in and stored round in the local data folder; addresses, sizes and times it refuses.

#include "httppeerprocess.h"
#include "replylimits.h"
#include "user.h"
#include "zuappproperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Exercises a user record against a local HTTP peer: built from JSON, copied, and given its head
// picture. The picture cases point avatarUrl at the peer, run download(), then compare
// localAvatarPath, the stored PNG and two application properties. The peer process and the
// temporary home are shared by the whole run. init() resets the peer and the properties before
// each case, but stored pictures stay on disk, so cases that store one use their own uuid.
class tst_ZuBoardUser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fromJson_data();
    void fromJson();
    void copyCarriesTheSevenFields();
    void squarePictureBecomesRoundHead();
    void errorPage_data();
    void errorPage();
    void emptyUrlSendsNothing();
    void uuidThatIsNoPlainNameStoresNothing();
    void refusedPicturesStoreNothing_data();
    void refusedPicturesStoreNothing();

private:
    QString headUrl(const QString &name) const
    {
        return QStringLiteral("http://%1/gateway/resDir/head/%2.png").arg(m_platform.origin(), name);
    }
    // Joins the uuid in unchecked, so the result is a usable expectation only for plain names. The
    // base follows XDG_DATA_HOME, which initTestCase() points into m_home.
    QString cacheFile(const QString &uuid) const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QStringLiteral("/imageCache/via/") + uuid + QStringLiteral(".png");
    }
    // Downloads and waits for finish.
    bool download(ZuBoard::User &user)
    {
        // The spy has to exist before the download starts. finish must also arrive from the event
        // loop: one emitted inside downloadAvatar() would be recorded, but wait() looks for a
        // further one and would time out.
        QSignalSpy finished(&user, &ZuBoard::User::finish);
        user.downloadAvatar();
        // True means that finish came once with this uuid, not that a picture was stored. Failed
        // and refused downloads pass here too, so callers check localAvatarPath and the file
        // themselves.
        return finished.wait(15000) && finished.size() == 1 && finished.at(0).at(0).toString() == user.uuid;
    }

    // Declared before m_platform, so it is destroyed after it: the directory outlives the peer
    // object.
    QTemporaryDir m_home;
    HttpPeerProcess m_platform { QStringLiteral(PLATFORM_SCRIPT) };
};

void tst_ZuBoardUser::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before any path is asked for, so that pictures land in the temporary directory and not
    // in the real user's data folder.
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, m_home.path().toUtf8());
    QVERIFY(m_platform.start());
}

void tst_ZuBoardUser::init()
{
    QVERIFY(m_platform.reset());
    // An invalid QVariant removes a dynamic property. A value found after a download was therefore
    // set during that test.
    QCoreApplication::instance()->setProperty(ZuAppProperty::kViaLocal, QVariant());
    QCoreApplication::instance()->setProperty(ZuAppProperty::kIsViaLocal, QVariant());
}

void tst_ZuBoardUser::fromJson_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("texts"); // uuid, name, username, nickname, avatar URL
    QTest::addColumn<int>("role");
    QTest::newRow("whole user object")
        << R"({"uuid":"u1","role":2,"name":"Ann","username":"138","nickname":"a","headPath":"/h.png","areaId":"x"})"
        << QStringList { "u1", "Ann", "138", "a", "/h.png" } << 2;
    QTest::newRow("no role reads 0") << R"({"uuid":"u1","name":"Ann"})" << QStringList { "u1", "Ann", "", "", "" } << 0;
    // Nothing is converted: the number 17 gives an empty uuid, not "17", and role is still read
    // beside the bad values.
    QTest::newRow("values that are no strings read empty")
        << R"({"uuid":17,"name":null,"username":["x"],"role":3})" << QStringList { "", "", "", "", "" } << 3;
    QTest::newRow("no JSON: empty record") << "uuid=u1" << QStringList { "", "", "", "", "" } << 0;
    // The array is valid JSON, but the object inside it is not looked into.
    QTest::newRow("a JSON array: empty record") << R"([{"uuid":"u1"}])" << QStringList { "", "", "", "", "" } << 0;
}

void tst_ZuBoardUser::fromJson()
{
    QFETCH(QString, json);
    QFETCH(QStringList, texts);
    QFETCH(int, role);
    const ZuBoard::User user(json);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE((QStringList { user.uuid, user.name, user.username, user.nickname, user.avatarUrl }), texts);
    QCOMPARE(user.role, role);
    QVERIFY(user.localAvatarPath.isEmpty());
    const QJsonObject out = QJsonDocument::fromJson(user.toJson().toUtf8()).object();
    // keys() comes sorted. The picture is read from "headPath" but written as "avatar", and
    // neither role nor the local path is written.
    QCOMPARE(out.keys(), (QStringList { "avatar", "name", "nickname", "username", "uuid" }));
    QCOMPARE(out.value("avatar").toString(), texts.at(4));
}

void tst_ZuBoardUser::copyCarriesTheSevenFields()
{
    QObject parent;
    ZuBoard::User user(R"({"uuid":"u9","role":1,"name":"N","username":"U","nickname":"K","headPath":"H"})");
    // Gives the null parent check below something to prove. The parent is declared before the
    // user, so the user goes first and the parent never deletes an object on the stack.
    user.setParent(&parent);
    user.localAvatarPath = QStringLiteral("/tmp/x.png");
    ZuBoard::User copy(user);
    ZuBoard::User assigned;
    assigned = user;
    for (const ZuBoard::User *u : { &copy, &assigned }) {
        QCOMPARE((QStringList { u->uuid, u->name, u->username, u->nickname, u->avatarUrl, u->localAvatarPath }),
            (QStringList { "u9", "N", "U", "K", "H", "/tmp/x.png" }));
        QCOMPARE(u->role, 1);
        QVERIFY(u->parent() == nullptr);
    }
}

void tst_ZuBoardUser::squarePictureBecomesRoundHead()
{
    ZuBoard::User user(R"({"uuid":"u1001","name":"Demo"})");
    user.avatarUrl = headUrl(QStringLiteral("u1001"));
    QVERIFY(download(user));
    QCOMPARE(m_platform.requests(QStringLiteral("/gateway/resDir/head/u1001.png")).size(), 1);
    QCOMPARE(user.localAvatarPath, cacheFile(QStringLiteral("u1001")));
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kViaLocal).toString(), user.localAvatarPath);
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kIsViaLocal).toBool(), true);

    QImage stored;
    // Naming the format makes the load fail if the content is not PNG, whatever the file is
    // called.
    QVERIFY(stored.load(user.localAvatarPath, "PNG"));
    QCOMPARE(stored.size(), QSize(70, 70));
    QVERIFY(stored.hasAlphaChannel());
    // For a circle of radius 35 around (35, 35), the point (3, 3) is about 45 away and so outside.
    // It also rules out corners that are only slightly rounded.
    for (const QPoint corner : { QPoint(0, 0), QPoint(69, 0), QPoint(0, 69), QPoint(69, 69), QPoint(3, 3) })
        QCOMPARE(qAlpha(stored.pixel(corner)), 0);
    // (35, 2) and (2, 35) are 33 from the centre, just inside the radius of 35 and clear of a
    // softened rim; (20, 20) is about 21 away.
    for (const QPoint inside : { QPoint(35, 35), QPoint(35, 2), QPoint(2, 35), QPoint(20, 20) })
        QCOMPARE(qAlpha(stored.pixel(inside)), 255);
    // The stand-in's picture runs from red on the left to more blue at the bottom: not a flat fill.
    QVERIFY(qRed(stored.pixel(10, 35)) > qRed(stored.pixel(60, 35)));
}

void tst_ZuBoardUser::errorPage_data()
{
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("an earlier picture stays in use") << true;
    QTest::newRow("no earlier picture: the path stays") << false;
}

void tst_ZuBoardUser::errorPage()
{
    QFETCH(bool, earlierFile);
    // The rows need different uuids: init() leaves the cache alone, so a shared one would let the
    // first row's file turn up in the second.
    const QString uuid = earlierFile ? QStringLiteral("u-err-1") : QStringLiteral("u-err-2");
    QByteArray before;
    if (earlierFile) {
        ZuBoard::User first(QStringLiteral(R"({"uuid":"%1"})").arg(uuid));
        first.avatarUrl = headUrl(uuid);
        QVERIFY(download(first));
        QFile file(cacheFile(uuid));
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    }
    // Set only now, because the first download uses the same path and needs the real picture.
    QVERIFY(m_platform.set(QStringLiteral("/gateway/resDir/head/%1.png").arg(uuid),
        { { "status", 404 }, { "body", "<html><body>Not Found</body></html>" } }));
    ZuBoard::User user(QStringLiteral(R"({"uuid":"%1"})").arg(uuid));
    user.avatarUrl = headUrl(uuid);
    user.localAvatarPath = QStringLiteral(":/default.png");
    QVERIFY(download(user));
    // With a file from before, the path moves from the default to the cached picture even though
    // this request failed.
    QCOMPARE(user.localAvatarPath, earlierFile ? cacheFile(uuid) : QStringLiteral(":/default.png"));
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kViaLocal).toString(), user.localAvatarPath);
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kIsViaLocal).toBool(), true);
    QFile file(cacheFile(uuid));
    QCOMPARE(file.exists(), earlierFile);
    if (earlierFile) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the bytes shows that the error reply neither truncated nor replaced the stored
        // picture.
        QCOMPARE(file.readAll(), before);
    }
}

void tst_ZuBoardUser::emptyUrlSendsNothing()
{
    ZuBoard::User empty(R"({"uuid":"u-empty"})");
    QSignalSpy emptyFinished(&empty, &ZuBoard::User::finish);
    empty.downloadAvatar();
    // A real download afterwards: once it has finished, the empty one would have too.
    ZuBoard::User other(R"({"uuid":"u-other"})");
    other.avatarUrl = headUrl(QStringLiteral("u-other"));
    QVERIFY(download(other));
    // No finish comes for an empty URL, so callers must not wait for one.
    QCOMPARE(emptyFinished.size(), 0);
    QVERIFY(!QFile::exists(cacheFile(QStringLiteral("u-empty"))));
    QCOMPARE(m_platform.requests(QStringLiteral("/gateway/resDir/head/u-other.png")).size(), 1);
}

void tst_ZuBoardUser::uuidThatIsNoPlainNameStoresNothing()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Appended to imageCache/via/ unchecked, this name would climb two levels and end as
    // escaped.png directly under the base folder. The checks below cover that place, the level
    // between, and any altered name inside via.
    ZuBoard::User user(R"({"uuid":"../../escaped"})");
    user.avatarUrl = headUrl(QStringLiteral("escaped"));
    QVERIFY(download(user));
    QVERIFY(user.localAvatarPath.isEmpty());
    QVERIFY(!QFile::exists(base + QStringLiteral("/escaped.png")));
    QVERIFY(!QFile::exists(base + QStringLiteral("/imageCache/escaped.png")));
    QCOMPARE(QDir(base + QStringLiteral("/imageCache/via")).entryList({ "*escaped*" }, QDir::Files), QStringList());
}

void tst_ZuBoardUser::refusedPicturesStoreNothing_data()
{
    QTest::addColumn<QString>("address"); // empty: the stand-in's head picture
    QTest::addColumn<QJsonObject>("knobs");
    // A picture that would do as a head, on this machine: only http(s) is fetched.
    QTest::newRow("a file address") << QStringLiteral("file://%1/local.png") << QJsonObject();
    for (const replylimits::Breach &breach : replylimits::breaches(replylimits::Body::Picture))
        QTest::newRow(breach.name) << QString() << breach.knobs;
}

void tst_ZuBoardUser::refusedPicturesStoreNothing()
{
    QFETCH(QString, address);
    QFETCH(QJsonObject, knobs);
    // A valid picture, so that the file row can fail only because of its address.
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_home.filePath(QStringLiteral("local.png"))));
    const QString uuid = QStringLiteral("u-refused");
    QVERIFY(m_platform.set(QStringLiteral("/gateway/resDir/head/%1.png").arg(uuid), knobs));
    // Held in a named variable so that it lives until the function ends, across the download
    // below.
    const replylimits::ShortDeadline deadline(knobs);
    ZuBoard::User user(QStringLiteral(R"({"uuid":"%1"})").arg(uuid));
    user.avatarUrl = address.isEmpty() ? headUrl(uuid) : address.arg(m_home.path());
    user.localAvatarPath = QStringLiteral(":/default.png");
    QVERIFY(download(user)); // ends as a download that brought no picture
    QCOMPARE(user.localAvatarPath, QStringLiteral(":/default.png"));
    QVERIFY(!QFile::exists(cacheFile(uuid)));
    // The flag is set even though the picture was refused; it does not tell that a new one
    // arrived.
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kIsViaLocal).toBool(), true);
}

// Runs with a QCoreApplication only, so the picture code under test has to manage without QPixmap,
// which needs a GUI application.
QTEST_GUILESS_MAIN(tst_ZuBoardUser)
#include "tst_zuboarduser.moc"
