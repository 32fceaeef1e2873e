// The member control without a room server: the session library's member signals are raised by the
// test. What the list, the count, the notices and the raised-hand report make of them, the stage
// request of a classroom, and the head-picture cache against the platform stand-in's pictures (PNG,
// JPEG, an error page, a slow one; and those refused: another host, past 2 MiB, past 30 s).
#include "httppeerprocess.h"
#include "replylimits.h"
#include "sdkscenario.h"
#include "imagesavethread.h"
#include "membermodel.h"
#include "dispatchlistener.h"
#include "messagedispatcher.h"
#include "usersession.h"
#include "zumaincontroller.h"
#include "zumembercontrol.h"
#include "zusettingscontrol.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

Sdk::User member(const QString &id, int role, const QString &head = QString())
{
    Sdk::User user(id, role, id, false, false, false, false, false, false, false);
    user.setHeadImg(head);
    return user;
}

} // namespace

class tst_MemberControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void listCountAndDisconnect();
    void notices_data();
    void notices();
    void raisedHandReportedToTheMasterOnly();
    void classroomStageRequestGoesToTheVideoLayout();
    void headPictureCache_data();
    void headPictureCache();
    void membersWithAddressesEndingAlikeKeepTheirOwnFiles();

private:
    QString head(const QString &path) const { return QStringLiteral("http://") + m_platform->origin() + path; }
    int requests(const QString &path) { return m_platform->requests(path).size(); }
    bool downloadsDone() const { return m_control->findChildren<QNetworkAccessManager *>().isEmpty(); }

    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_platform;
    std::unique_ptr<MemberSortProxyModel> m_proxy;
    std::unique_ptr<ZuMemberControl> m_control;
};

void tst_MemberControl::initTestCase()
{
    QVERIFY(sdkscenario::useOwnHome(m_home));
    m_platform = std::make_unique<HttpPeerProcess>(QStringLiteral(PLATFORM_SCRIPT));
    QVERIFY(m_platform->start());
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_platform->origin()); // the platform's host
    ZuMainController::getInstance()->initRoom(1, 1, QStringLiteral("r1"), false); // a classroom
}

void tst_MemberControl::init()
{
    m_control.reset();
    m_proxy = std::make_unique<MemberSortProxyModel>();
    m_control = std::make_unique<ZuMemberControl>();
    m_control->setProxyModel(m_proxy.get());
    UserSession::getInstance()->setUser(member(QStringLiteral("t"), 1));
    UserSession::getInstance()->setRoomMaster(QStringLiteral("t")); // the course record's teacher
    RoomOption option = ZuSettingsControl::getInstance()->getRoomOption();
    option.accessTips = true;
    ZuSettingsControl::getInstance()->setRoomOption(option);
}

void tst_MemberControl::listCountAndDisconnect()
{
    UserSession *users = UserSession::getInstance();
    QSignalSpy counts(m_control.get(), &ZuMemberControl::countChanged);
    emit users->userList({ member("t", 1), member("a", 2), member("b", 2) });
    emit users->userList({ member("t", 1), member("a", 2), member("b", 2), member("c", 2) }); // pages add up
    emit users->userIn(member("a", 2)); // listed already: one row
    emit users->userOut(member("ghost", 2)); // not listed: the count is told anyway
    emit users->userAbnormal(member("b", 2));
    QCOMPARE(counts.size(), 5);
    QList<int> told;
    for (const QList<QVariant> &signal : counts)
        told << signal.at(0).toInt();
    QCOMPARE(told, (QList<int> { 3, 4, 4, 4, 3 }));
    emit users->userUpdate(member("stranger", 2)); // an update adds nobody
    QCOMPARE(m_proxy->rowCount(), 3);
    emit users->signalDisconnect(1, QString());
    QCOMPARE(m_proxy->rowCount(), 0);
    QCOMPARE(counts.size(), 5); // the window keeps its count until the next member signal
}

void tst_MemberControl::notices_data()
{
    QTest::addColumn<int>("selfRole");
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("tips");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("teacher sees a student come and go") << 1 << "s" << true << QStringList { "s enter course", "s leave course" };
    QTest::newRow("the teacher's own arrival") << 1 << "t" << true << QStringList();
    QTest::newRow("enter notices switched off") << 1 << "s" << false << QStringList();
    QTest::newRow("a student sees none") << 2 << "s" << true << QStringList();
}

void tst_MemberControl::notices()
{
    QFETCH(int, selfRole);
    QFETCH(QString, who);
    QFETCH(bool, tips);
    QFETCH(QStringList, expected);
    UserSession::getInstance()->setUser(member(QStringLiteral("t"), selfRole));
    UserSession::getInstance()->setRoomMaster(QStringLiteral("t"));
    RoomOption option = ZuSettingsControl::getInstance()->getRoomOption();
    option.accessTips = tips;
    ZuSettingsControl::getInstance()->setRoomOption(option);
    QSignalSpy notices(m_control.get(), &ZuMemberControl::notifyMsg);
    emit UserSession::getInstance()->userIn(member(who, 2));
    emit UserSession::getInstance()->userAbnormal(member(who, 2));
    QStringList texts;
    for (const QList<QVariant> &signal : notices)
        texts << signal.at(0).toString();
    QCOMPARE(texts, expected);
}

void tst_MemberControl::raisedHandReportedToTheMasterOnly()
{
    UserSession *users = UserSession::getInstance();
    QSignalSpy hands(m_control.get(), &ZuMemberControl::handUser);
    emit users->userList({ member("t", 1), member("a", 2), member("b", 2) });
    Sdk::User a = member("a", 2);
    a.handRaised = true;
    emit users->userUpdate(a);
    Sdk::User b = member("b", 2);
    b.handRaised = true;
    emit users->userUpdate(b);
    a.handRaised = false;
    emit users->userUpdate(a); // b's hand is still up
    b.handRaised = false;
    emit users->userUpdate(b);
    QList<bool> told;
    for (const QList<QVariant> &signal : hands)
        told << signal.at(0).toBool();
    QCOMPARE(told, (QList<bool> { true, true, true, false }));
    QCOMPARE(m_proxy->index(1, 0).data().value<Sdk::User>().userId(), QStringLiteral("a"));

    users->setUser(member("a", 2)); // a student's own list follows updates, but reports nothing
    hands.clear();
    emit users->userUpdate(b);
    QCOMPARE(hands.size(), 0);
    // The own record changed by the plug-in: the row follows without a round trip.
    users->self().handRaised = true;
    emit users->selfChanged();
    QCOMPARE(m_proxy->index(1, 0).data().value<Sdk::User>().userId(), QStringLiteral("a"));
    QVERIFY(m_proxy->index(1, 0).data().value<Sdk::User>().handRaised);
}

void tst_MemberControl::classroomStageRequestGoesToTheVideoLayout()
{
    testsupport::DispatchListener stage(DEF_USER_STAGE_ON);
    m_control->stageUser(member("s", 2));
    QTRY_COMPARE(stage.values.size(), 1);
    QCOMPARE(stage.values.first().toString(), QStringLiteral("s"));
    Sdk::User onStage = member("s2", 2);
    onStage.onStage = true;
    m_control->stageUser(onStage); // already on stage: a user call takes it off, nothing for the layout
    QTest::qWait(100); // a second post would be queued by now
    QCOMPARE(stage.values.size(), 1);
}

void tst_MemberControl::headPictureCache_data()
{
    QTest::addColumn<QString>("path"); // on the platform stand-in; "file:" and "" stand as they are
    QTest::addColumn<QJsonObject>("knobs"); // of the path
    QTest::addColumn<bool>("requested");
    QTest::addColumn<QRgb>("pixel"); // of the stored file at (0, 0); 0: no file
    const QJsonObject none;
    QTest::newRow("PNG") << "/resDir/p/head.png" << none << true << qRgb(255, 40, 60);
    QTest::newRow("JPEG stored as PNG") << "/resDir/j/head.jpg" << none << true << qRgb(0x20, 0xC0, 0x40);
    QTest::newRow("error page") << "/resDir/error/head.png" << none << true << QRgb(0);
    QTest::newRow("slow picture") << "/resDir/slow/head.png?rgb=102030" << none << true << qRgb(0x10, 0x20, 0x30);
    QTest::newRow("file address of a real picture") << "file:" << none << false << QRgb(0);
    QTest::newRow("no address") << "" << none << false << QRgb(0);
    // The same stand-in by another name: any host but the platform's (a machine of the local network).
    QTest::newRow("another host") << "localhost:/resDir/p/head.png" << none << false << QRgb(0);
    for (const replylimits::Breach &breach : replylimits::breaches(replylimits::Body::Picture))
        QTest::newRow(breach.name) << "/resDir/b/head.png?rgb=ff0000" << breach.knobs << true << QRgb(0);
}

void tst_MemberControl::headPictureCache()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, requested);
    QFETCH(QRgb, pixel);
    QString address = path.startsWith('/') ? head(path) : path;
    if (path.startsWith(QLatin1String("localhost:"))) {
        path = path.mid(int(qstrlen("localhost:")));
        address = QStringLiteral("http://localhost:%1%2").arg(m_platform->port()).arg(path);
    }
    QVERIFY(m_platform->reset()); // the knobs of earlier rows on the same path
    QVERIFY(m_platform->set(path, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    if (path == QLatin1String("file:")) { // a picture that would be stored, were it fetched
        address = QUrl::fromLocalFile(m_home.filePath(QStringLiteral("local.png"))).toString();
        QImage local(8, 8, QImage::Format_RGB32);
        local.fill(Qt::red);
        QVERIFY(local.save(m_home.filePath(QStringLiteral("local.png"))));
    }
    const QString file = Sdk::headImageCachePath(address);
    const int before = requests(path);
    QSignalSpy saved(m_control->imageSaver(), &ImageSaveThread::handleResults);
    emit UserSession::getInstance()->userIn(member("h", 2, address));
    QCOMPARE(m_proxy->rowCount(), 1); // listed at once, whatever the picture does
    if (!requested)
        QVERIFY(downloadsDone()); // no download started
    if (requested)
        QTRY_COMPARE_WITH_TIMEOUT(requests(path), before + 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(downloadsDone(), 20000);
    if (pixel) {
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 20000);
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        const QColor got = QImage(file).pixelColor(0, 0);
        QVERIFY2(qAbs(got.red() - qRed(pixel)) < 8 && qAbs(got.green() - qGreen(pixel)) < 8
                && qAbs(got.blue() - qBlue(pixel)) < 8,
            qPrintable(got.name()));
        // Cached: the next arrival fetches nothing.
        emit UserSession::getInstance()->userIn(member("h2", 2, address));
        QVERIFY(downloadsDone());
        QCOMPARE(requests(path), before + 1);
    } else {
        QVERIFY(file.isEmpty() || !QFile::exists(file));
        QCOMPARE(saved.size(), 0);
    }
    QCOMPARE(requests(path), before + (requested ? 1 : 0));
}

void tst_MemberControl::membersWithAddressesEndingAlikeKeepTheirOwnFiles()
{
    const QString red = head(QStringLiteral("/resDir/one/me.png?rgb=ff0000"));
    const QString blue = head(QStringLiteral("/resDir/two/me.png?rgb=0000ff"));
    QSignalSpy saved(m_control->imageSaver(), &ImageSaveThread::handleResults);
    emit UserSession::getInstance()->userList({ member("r", 2, red), member("b", 2, blue) });
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, 20000);
    QCOMPARE(QImage(Sdk::headImageCachePath(red)).pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(QImage(Sdk::headImageCachePath(blue)).pixelColor(0, 0), QColor(Qt::blue));
    // A member whose address changed gets the new picture.
    const QString green = head(QStringLiteral("/resDir/one/me.png?rgb=00ff00"));
    emit UserSession::getInstance()->userIn(member("r", 2, green));
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 3, 20000);
    QCOMPARE(QImage(Sdk::headImageCachePath(green)).pixelColor(0, 0), QColor(Qt::green));
}

QTEST_MAIN(tst_MemberControl)
#include "tst_membercontrol.moc"
