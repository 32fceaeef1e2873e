// The share dialog in the cloud view under the X server, against the cloud API stand-in: the
// phone page with its history drop-down, the two steps of the link page and the copy button read
// back through the clipboard, and the contacts page (pinyin sections, "#" names last, remark
// search, index bar, check marks). Any QML warning fails the test. Screenshots of the dialog land
// in SHOT_DIR for a person to look at.
#include "ccloudcontrol.h"
#include "ccloudfilechooser.h"
#include "ccloudfilecontroller.h"
#include "ccloudfilemodel.h"
#include "ccoursepushcontrol.h"
#include "ccoursepushmodel.h"
#include "cloudseed.h"
#include "cnetworkhandle.h"
#include "httppeerprocess.h"
#include "quickfixture.h"
#include "transferfixture.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace cloudtest;

namespace {

constexpr int kBound = 30000;
const QString kSharePath = QStringLiteral("/gateway/basic/uploader/shareFile");

QJsonObject person(const QString &id, const QString &mobile)
{
    return { { "id", id }, { "name", "" }, { "mobile", mobile } };
}

QJsonObject friendOf(const QString &name, const QString &tel, const QString &remark = QString())
{
    return { { "id", "u" + tel }, { "name", name }, { "username", tel }, { "noteName", remark } };
}

QJsonArray friendsNamed(const QStringList &names)
{
    QJsonArray friends;
    for (int i = 0; i < names.size(); ++i)
        friends.append(friendOf(names.at(i), QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'))));
    return friends;
}

// Fifteen contacts over eleven letters and "#", one with a remark: enough to scroll.
QJsonArray manyFriends()
{
    const QStringList names { "香蕉", "苹果", "1号", "李雷", "王芳", "赵敏", "陈晨", "刘洋", "杨光", "黄河", "周杰",
                              "吴磊", "孙丽", "马超", "安琪", "白雪" };
    QJsonArray friends = friendsNamed(names);
    friends.append(friendOf(QStringLiteral("张伟"), QStringLiteral("13912345678"), QStringLiteral("班主任")));
    return friends;
}

} // namespace

class tst_PushCourse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void phonePage();
    void linkPage_data();
    void linkPage();
    void contactsOrder_data();
    void contactsOrder();
    void contactsPage();

private:
    void openDialog(const QJsonArray &friends);
    void shootDialog(const QString &name);
    void click(const QString &objectName);

    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<CCloudControl> m_cloud;
    std::unique_ptr<QWidget> m_hall;
    QQuickWidget *m_view = nullptr;
    QObject *m_push = nullptr;
    NoDialogs m_noDialogs;
};

void tst_PushCourse::initTestCase()
{
    usePrivateXdg(m_home);
    installQmlWarningRecorder();
    ZuUIHelper::setScreenSize(1300, 740); // loads the font aliases the pages name
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
    CCloudFileChooser::setInstance(&m_noDialogs);
    QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
}

void tst_PushCourse::init()
{
    QVERIFY(m_peer->reset());
    qmlWarnings().clear();
}

void tst_PushCourse::cleanup()
{
    QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(QLatin1Char('\n'))));
    m_view = nullptr;
    m_push = nullptr;
    m_cloud.reset();
    m_hall.reset();
}

// The hall form with the dialog open for file 101, its lists loaded.
void tst_PushCourse::openDialog(const QJsonArray &friends)
{
    QJsonObject disk = seedCommand({}, { seedFile("101", "lesson-plan.docx", "0", 24576) }, {});
    disk.insert("friends", friends);
    disk.insert("sharePersons", QJsonArray { person("p1", "13812345678"), person("p2", "15912345678") });
    QVERIFY(m_peer->command(disk));
    m_cloud = std::make_unique<CCloudControl>();
    m_hall = std::make_unique<QWidget>();
    m_view = showHallForm(m_cloud.get(), m_hall.get());
    QVERIFY(m_view);
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->fileController()->fileModel()->rowCount(), 1, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->pushController()->pushModel()->rowCount(), 2, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(findObject(m_view, "contactsModel")->property("count").toInt(), friends.size(), kBound);
    QVERIFY(QMetaObject::invokeMethod(m_view->rootObject(), "openPush", Q_ARG(QVariant, QStringLiteral("101")),
                                      Q_ARG(QVariant, false), Q_ARG(QVariant, QStringLiteral("lesson-plan.docx"))));
    m_push = findObject(m_view, QStringLiteral("pushCourse"));
    QVERIFY(m_push);
    QTRY_VERIFY_WITH_TIMEOUT(m_push->property("opened").toBool(), kBound);
    QCOMPARE(m_push->property("width").toInt(), 610);
    QCOMPARE(m_push->property("height").toInt(), 480);
}

// The dialog alone, 610 x 480, as it stands in the view.
void tst_PushCourse::shootDialog(const QString &name)
{
    QVERIFY(settle(m_view));
    const QRect frame(m_push->property("x").toInt(), m_push->property("y").toInt(), 610, 480);
    QVERIFY(m_view->grab(frame).save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
}

void tst_PushCourse::click(const QString &objectName)
{
    QQuickItem *item = itemIn(m_view, objectName);
    QVERIFY2(item, qPrintable(objectName));
    QVERIFY(settle(m_view));
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

void tst_PushCourse::phonePage()
{
    openDialog({});
    QVERIFY(isShown(itemIn(m_view, "telPush")));
    QVERIFY(!isShown(itemIn(m_view, "pushTab_2"))); // the contacts tab is there but hidden
    QVERIFY(!itemIn(m_view, "telShare")->isEnabled());

    // Focus on the empty field: the whole history drops down.
    click("telField");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "telHistory")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(itemIn(m_view, "telHistory_1"), kBound);
    shootDialog(QStringLiteral("share-phone-history"));

    // Typing filters it; too short a number is refused under the field.
    QTest::keyClicks(m_view, QStringLiteral("138"));
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->pushController()->pushModel()->rowCount(), 1, kBound);
    const int before = m_peer->requests(kSharePath).size();
    click("telShare");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "telError")), kBound);
    QCOMPARE(m_peer->requests(kSharePath).size(), before);

    // Picking the remaining entry fills the field and closes the list; sharing closes the dialog.
    click("telField");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "telHistory_0")), kBound);
    click("telHistory_0");
    QTRY_COMPARE_WITH_TIMEOUT(itemIn(m_view, "telField")->property("text").toString(), QStringLiteral("13812345678"),
                              kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!isShown(itemIn(m_view, "telHistory")), kBound);
    click("telShare");
    QTRY_VERIFY_WITH_TIMEOUT(!m_push->property("visible").toBool(), kBound);
    QCOMPARE(m_peer->requests(kSharePath).size(), before + 1);
    const QJsonObject body = requestBody(m_peer->requests(kSharePath).last());
    QCOMPARE(body.value("sharePersons").toArray(), QJsonArray { "13812345678" });
    QCOMPARE(body.value("shareFileid").toString(), QStringLiteral("101"));
    QObject *tip = findObject(m_view, QStringLiteral("errorTip"));
    QTRY_VERIFY_WITH_TIMEOUT(tip->property("opened").toBool(), kBound);
    QCOMPARE(tip->property("text").toString(), QStringLiteral("分享成功"));
}

void tst_PushCourse::linkPage_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("serverLink"); // empty: the stand-in's own
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("validity");
    QTest::newRow("private, thirty days") << QStringList { "formPrivate", "validity_3" } << QString() << 1 << 3;
    QTest::newRow("public, unlimited") << QStringList { "formPublic", "validity_99" } << QString() << 2 << 99;
    QTest::newRow("no choice") << QStringList() << QString() << 1 << 0;
    QTest::newRow("long link, not ASCII")
        << QStringList { "formPublic", "validity_1" }
        << QStringLiteral("https://云盘.例子/分享/") + QString(1200, QChar(0x8bfe)) + QStringLiteral("?end=1") << 2 << 1;
}

void tst_PushCourse::linkPage()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, serverLink);
    QFETCH(int, form);
    QFETCH(int, validity);
    if (!serverLink.isEmpty())
        QVERIFY(m_peer->set(kSharePath, { { "json", QJsonObject { { "code", 200 }, { "data", serverLink } } } }));
    openDialog({});
    click("pushTab_1");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "urlStep1")), kBound);
    for (const QString &choice : choices)
        click(choice);
    if (form == 1 && validity == 3)
        shootDialog(QStringLiteral("share-link-step1"));
    click("urlCreate");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "urlStep2")), kBound);
    const QJsonObject body = requestBody(m_peer->requests(kSharePath).last());
    QCOMPARE(body.value("shareForm").toInt(), form);
    QCOMPARE(body.value("shareValidity").toInt(), validity);
    const QString password = body.value("sharePassword").toString();
    const QString link = itemIn(m_view, "urlLink")->property("text").toString();
    QVERIFY(serverLink.isEmpty() ? link.startsWith(QStringLiteral("http://127.0.0.1:")) : link == serverLink);
    QCOMPARE(itemIn(m_view, "urlFileName")->property("text").toString(), QStringLiteral("lesson-plan.docx"));
    // A private link, chosen or by default, shows the password it was made with.
    QCOMPARE(isShown(itemIn(m_view, "urlPassword")), form == 1);
    if (form == 1) {
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-Z]{4}$")).match(password).hasMatch());
        QCOMPARE(itemIn(m_view, "urlPassword")->property("text").toString(), password);
    }
    if (form == 1 && validity == 3)
        shootDialog(QStringLiteral("share-link-step2"));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    click("urlCopy");
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), link, kBound);
}

void tst_PushCourse::contactsOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("fruit and a number") << QStringList { "香蕉", "苹果", "1号" } << QStringList { "苹果", "香蕉", "#1号" }
                                        << QStringList { "P", "X", "#" };
    QTest::newRow("marks and digits last")
        << QStringList { "《课》", "王芳", "2班", "安琪", "Bob" } << QStringList { "安琪", "王芳", "Bob", "#《课》", "#2班" }
        << QStringList { "A", "W", "B", "#", "#" };
}

void tst_PushCourse::contactsOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, sections);
    openDialog(friendsNamed(names));
    QObject *model = findObject(m_view, QStringLiteral("contactsModel"));
    QStringList seenNames, seenKeys;
    for (int row = 0; row < listed.size(); ++row) {
        QJSValue entry;
        QVERIFY(QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, entry), Q_ARG(int, row)));
        seenNames << entry.property(QStringLiteral("name")).toString();
        seenKeys << entry.property(QStringLiteral("key")).toString();
    }
    QCOMPARE(seenNames, listed);
    QCOMPARE(seenKeys, sections);
}

void tst_PushCourse::contactsPage()
{
    const QJsonArray friends = manyFriends();
    openDialog(friends);
    m_push->setProperty("current", 2); // the hidden tab's page
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "addressList")), kBound);
    QVERIFY(!isShown(itemIn(m_view, "contactConfirm")));
    QCOMPARE(itemIn(m_view, "checkedText")->property("text").toString(), QStringLiteral("已选中0人"));
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "sectionText_A")), kBound);
    shootDialog(QStringLiteral("share-contacts"));

    // The index bar scrolls to the first entry of a letter; a letter without entries moves nothing.
    QQuickItem *list = itemIn(m_view, "contactList");
    QQuickItem *bar = itemIn(m_view, "indexArea");
    auto press = [this, bar](int label) {
        QVERIFY(settle(m_view));
        const QPoint at = bar->mapToScene(QPointF(bar->width() / 2, label * 15 + 7)).toPoint();
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, at);
    };
    auto topName = [this, list] {
        settle(m_view);
        const qreal top = list->property("contentY").toReal();
        for (int row = 0; row < 40; ++row) {
            QQuickItem *item = itemIn(m_view, QStringLiteral("contact_%1").arg(row));
            if (item && item->height() > 0 && item->y() + item->height() > top + 1)
                return itemIn(m_view, QStringLiteral("contactName_%1").arg(row))->property("text").toString();
        }
        return QString();
    };
    // Whether the row named name lies inside the list's view.
    auto inView = [this, list](const QString &name) {
        settle(m_view);
        const qreal top = list->property("contentY").toReal();
        for (int row = 0; row < 40; ++row) {
            QQuickItem *label = itemIn(m_view, QStringLiteral("contactName_%1").arg(row));
            if (!label || label->property("text").toString() != name)
                continue;
            QQuickItem *item = itemIn(m_view, QStringLiteral("contact_%1").arg(row));
            // The list estimates its end from the rows it has built: allow a few pixels there.
            return item->y() >= top - 1 && item->y() + item->height() / 2 <= top + list->height();
        }
        return false;
    };
    QCOMPARE(topName(), QStringLiteral("安琪"));
    press(12); // M: 马超
    QTRY_COMPARE_WITH_TIMEOUT(topName(), QStringLiteral("马超"), kBound);
    press(4); // E: nobody
    QCOMPARE(topName(), QStringLiteral("马超"));
    press(2); // C: 陈晨
    QTRY_COMPARE_WITH_TIMEOUT(topName(), QStringLiteral("陈晨"), kBound);
    // Near the end the list stops at its bottom: the letter's first entry comes into view.
    press(25); // Z: 张伟 (remark shown), then 赵敏, 周杰
    QTRY_VERIFY_WITH_TIMEOUT(inView(QStringLiteral("张伟(班主任)")), kBound);
    press(0);
    QTRY_COMPARE_WITH_TIMEOUT(topName(), QStringLiteral("安琪"), kBound);
    press(26); // "#"
    QTRY_VERIFY_WITH_TIMEOUT(inView(QStringLiteral("1号")), kBound);

    // A remark search shows only its entry and hides every section header and the index bar.
    click("contactSearch");
    QInputMethodEvent typed; // Chinese text arrives committed by the input method
    typed.setCommitString(QStringLiteral("班主任"));
    QCoreApplication::sendEvent(m_view, &typed);
    QTRY_VERIFY_WITH_TIMEOUT(!isShown(itemIn(m_view, "indexBar")), kBound);
    QVERIFY(settle(m_view));
    int shownRows = 0;
    for (int row = 0; row < friends.size(); ++row) {
        QQuickItem *item = itemIn(m_view, QStringLiteral("contact_%1").arg(row));
        if (item && item->height() > 0) {
            ++shownRows;
            QCOMPARE(itemIn(m_view, QStringLiteral("contactName_%1").arg(row))->property("text").toString(),
                     QStringLiteral("张伟(班主任)"));
        }
    }
    QCOMPARE(shownRows, 1);
    // The list may keep unused headers for later, out of sight: none may stand in the view.
    const qreal top = list->property("contentY").toReal();
    for (const char *letter : { "A", "W", "Z", "#" }) {
        QQuickItem *header = itemIn(m_view, QStringLiteral("section_") + QString::fromUtf8(letter));
        const bool inSight =
            isShown(header) && header->y() + header->height() > top && header->y() < top + list->height();
        QVERIFY2(!inSight, letter);
    }
    shootDialog(QStringLiteral("share-contacts-search"));

    // Two marks: the count, the confirm button, and a share to both numbers in list order.
    itemIn(m_view, "contactSearch")->setProperty("text", QString());
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "indexBar")), kBound);
    QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
    QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, "contactCheck_1")), kBound);
    click("contactCheck_1");
    click("contactCheck_0");
    QTRY_COMPARE_WITH_TIMEOUT(itemIn(m_view, "checkedText")->property("text").toString(), QStringLiteral("已选中2人"),
                              kBound);
    QVERIFY(isShown(itemIn(m_view, "contactConfirm")));
    shootDialog(QStringLiteral("share-contacts-checked"));
    const int before = m_peer->requests(kSharePath).size();
    click("contactConfirm");
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests(kSharePath).size(), before + 1, kBound);
    const QJsonArray persons = requestBody(m_peer->requests(kSharePath).last()).value("sharePersons").toArray();
    QCOMPARE(persons.size(), 2);
    QVERIFY(persons.at(0).toString() != persons.at(1).toString());
}

QTEST_MAIN(tst_PushCourse)
#include "tst_pushcourse.moc"
