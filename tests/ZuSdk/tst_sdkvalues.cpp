// The session library's values as callers and the classroom device carry them: Sdk::User through
// JSON and variant maps, Sdk::Rpc payloads, and the microphone and camera states of a member.
#include "rpcdispatcher.h"
#include "sdkrpc.h"
#include "sdkuser.h"
#include "usersession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

class tst_SdkValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RpcDispatcher::init(); }
    void userRoundTrips_data();
    void userRoundTrips();
    void userTravelsInVariants();
    void rpcPayload();
    void memberStates_data();
    void memberStates();
    void headImageCachePath_data();
    void headImageCachePath();
};

namespace {

Sdk::User teacher()
{
    Sdk::User user(
        QStringLiteral("u-1"), 1, QStringLiteral("李老师 \"A\""), true, false, true, false, true, false, true);
    user.setHeadImg(QStringLiteral("http://img.example/u-1.png?s=1&t=2"));
    return user;
}

// Every field, compared one by one (== compares ids only).
bool sameFields(const Sdk::User &a, const Sdk::User &b)
{
    return a.userId() == b.userId() && a.role == b.role && a.userName() == b.userName() && a.headImg() == b.headImg()
        && a.videoOn == b.videoOn && a.audioOn == b.audioOn && a.videoMuted == b.videoMuted
        && a.audioMuted == b.audioMuted && a.authorised == b.authorised && a.handRaised == b.handRaised
        && a.onStage == b.onStage;
}

} // namespace

void tst_SdkValues::userRoundTrips_data()
{
    QTest::addColumn<Sdk::User>("decoded");
    QTest::addColumn<Sdk::User>("expected");

    const Sdk::User full = teacher();
    QTest::newRow("JSON, every field") << Sdk::User::fromJson(full.toJson()) << full;
    Sdk::User idNameHead(full.userId(), 0, full.userName(), false, false, false, false, false, false, false);
    idNameHead.setHeadImg(full.headImg());
    QTest::newRow("variant map: id, name and head image")
        << Sdk::User::fromVariantMap(full.toVariantMap()) << idNameHead;
    // A device's "userlist" entry: flags as numbers and texts, keys it does not know ignored.
    const QByteArray device = R"({"userId":"d-7","name":"Room 3","headImg":"","role":2,"video":1,"audio":"true",
        "videoMute":0,"audioMute":"0","auth":false,"hand":"1","stage":1,"ip":"10.0.0.7"})";
    QTest::newRow("device userlist entry")
        << Sdk::User::fromVariantMap(QJsonDocument::fromJson(device).object().toVariantMap())
        << Sdk::User(QStringLiteral("d-7"), 2, QStringLiteral("Room 3"), true, true, false, false, false, true, true);
    QTest::newRow("not JSON: an empty record") << Sdk::User::fromJson(QStringLiteral("{no")) << Sdk::User();
}

void tst_SdkValues::userRoundTrips()
{
    QFETCH(Sdk::User, decoded);
    QFETCH(Sdk::User, expected);
    QVERIFY2(sameFields(decoded, expected), qPrintable(decoded.toJson() + " vs " + expected.toJson()));
}

// Member models carry the record in a QVariant under the meta-type name "User"; queued signals by
// their string signatures need "Sdk::User" and its list.
void tst_SdkValues::userTravelsInVariants()
{
    QCOMPARE(QMetaType::type("User"), qMetaTypeId<Sdk::User>());
    QCOMPARE(QMetaType::type("Sdk::User"), qMetaTypeId<Sdk::User>());
    QVERIFY(QMetaType::type("QList<Sdk::User>") != QMetaType::UnknownType);
    const QVariant carried = QVariant::fromValue(teacher());
    QVERIFY(sameFields(carried.value<Sdk::User>(), teacher()));
    QVERIFY(teacher()
        == Sdk::User(
            QStringLiteral("u-1"), 2, QStringLiteral("other"), false, false, false, false, false, false, false));
}

void tst_SdkValues::rpcPayload()
{
    Sdk::Rpc rpc(4, QStringLiteral("u-1"), QStringLiteral("u-2"));
    rpc.append(QStringLiteral("auth"), true);
    rpc.append(QStringLiteral("userId"), QStringLiteral("u-\"2\""));
    rpc.append(QStringLiteral("page"), 3);
    QCOMPARE(rpc.value(QStringLiteral("auth")).toBool(), true);
    QCOMPARE(rpc.value(QStringLiteral("userId")).toString(), QStringLiteral("u-\"2\""));
    QCOMPARE(rpc.value(QStringLiteral("page")).toInt(), 3);
    QVERIFY(!rpc.value(QStringLiteral("missing")).isValid()); // read as false or empty text
    QCOMPARE(QJsonDocument::fromJson(rpc.data().toUtf8()).object().size(), 3);
    // Keys stay in the order they were appended; a key appended again keeps one entry.
    QCOMPARE(rpc.data(), QStringLiteral("{\"auth\":true,\"userId\":\"u-\\\"2\\\"\",\"page\":3}"));
    rpc.append(QStringLiteral("page"), 4);
    QCOMPARE(rpc.value(QStringLiteral("page")).toInt(), 4);
    QCOMPARE(QJsonDocument::fromJson(rpc.data().toUtf8()).object().size(), 3);

    Sdk::Rpc group(11, QStringLiteral("u-1"));
    QVERIFY(group.receiver().isEmpty());
    group.setData(QStringLiteral(R"({"layout":2,"isHideVideo":false})"));
    QCOMPARE(group.value(QStringLiteral("layout")).toInt(), 2);
    group.setData(QStringLiteral("not json"));
    QVERIFY(!group.value(QStringLiteral("layout")).isValid());
    QCOMPARE(group.binary(), QByteArray("not json"));
}

// The rule the device tool bar and the member rows show: first match wins.
void tst_SdkValues::memberStates_data()
{
    QTest::addColumn<Sdk::User>("user");
    QTest::addColumn<int>("mic");
    QTest::addColumn<int>("camera");

    auto member = [](bool video, bool audio, bool videoMuted, bool audioMuted, bool hand) {
        return Sdk::User(
            QStringLiteral("m"), 2, QStringLiteral("m"), video, audio, videoMuted, audioMuted, false, hand, false);
    };
    QTest::newRow("no user id: both disabled") << Sdk::User() << 0 << 0;
    QTest::newRow("open microphone and camera") << member(true, true, false, false, false) << 1 << 1;
    QTest::newRow("closed microphone and camera") << member(false, false, false, false, false) << 2 << 2;
    QTest::newRow("muted over open") << member(true, true, true, true, false) << 3 << 3;
    QTest::newRow("raised hand, not muted") << member(false, true, false, false, true) << 4 << 2;
    QTest::newRow("raised hand while muted") << member(true, false, false, true, true) << 5 << 1;
}

void tst_SdkValues::memberStates()
{
    QFETCH(Sdk::User, user);
    QFETCH(int, mic);
    QFETCH(int, camera);
    QCOMPARE(UserSession::micState(user), mic);
    QCOMPARE(UserSession::cameraState(user), camera);
}

// Digests from Python's hashlib: the file is named by the whole address, so two addresses that end
// alike keep two files, and a changed address names a new one.
void tst_SdkValues::headImageCachePath_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("query after the suffix") << QStringLiteral("http://a.example/x/head.jpg?v=2")
                                            << QStringLiteral("0c5ea80160193a01172b0a2c2d8cc9605ac2db2f.png");
    QTest::newRow("non-ASCII path") << QStringLiteral("https://b.example/头像.png")
                                    << QStringLiteral("f68f420bc9124cca65ea0a76ffe6cdabed981994.png");
    QTest::newRow("empty address") << QString() << QString();
}

void tst_SdkValues::headImageCachePath()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    const QString path = Sdk::headImageCachePath(address);
    if (name.isEmpty()) {
        QVERIFY(path.isEmpty());
        return;
    }
    QCOMPARE(path,
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/imageCache/via/")
            + name);
    QVERIFY(Sdk::headImageCachePath(address + QLatin1Char('x')) != path);
}

QTEST_GUILESS_MAIN(tst_SdkValues)
#include "tst_sdkvalues.moc"
