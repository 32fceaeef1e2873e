// The push requests against the cloud API stand-in: the exact share bodies (the stand-in refuses a
// malformed one, so a wrong kind or a stray key fails the share), the two lists and their refusals,
// and that no password or link reaches a log line.
#include "ccoursepushhandle.h"
#include "cloudlogcapture.h"
#include "cloudseed.h"
#include "httppeerprocess.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Milliseconds. A wait ends as soon as its signal or log line comes, so the long bound costs time
// only when a check is about to fail.
constexpr int kBound = 30000;
const QString kSharePath = QStringLiteral("/gateway/basic/uploader/shareFile");
const QString kFriendPath = QStringLiteral("/gateway/user/edu/query/friend/list");
const QString kPersonPath = QStringLiteral("/gateway/basic/uploader/selectSharePerson");

} // namespace

class tst_CCoursePushHandle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void shareBodies_data();
    void shareBodies();
    void lists_data();
    void lists();
    void refusedShares();

private:
    std::unique_ptr<HttpPeerProcess> m_peer;
    // Borrowed from getInstance() and not deleted here.
    CCoursePushHandle *m_handle = nullptr;
};

void tst_CCoursePushHandle::initTestCase()
{
    // Capture starts before any request is made, so the later searches for a link or a password
    // cover all the lines logged by the tests.
    cloudtest::installLogCapture();
    qApp->setProperty("token", QStringLiteral("tok-push-1"));
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    // The origin is asked of the running peer, so this has to follow start().
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
    m_handle = CCoursePushHandle::getInstance();
    QCOMPARE(CCoursePushHandle::getInstance(), m_handle);
}

// Qt Test runs this before each data row too, so knobs set by one row, such as a refusal, do not
// reach the next.
void tst_CCoursePushHandle::init()
{
    QVERIFY(m_peer->reset());
    QVERIFY(m_peer->command(QJsonObject { { "cmd", "seed" } }));
}

// With the dot this is the smart pointer's reset, which destroys the peer object; init() uses the
// arrow and calls the peer's own reset.
void tst_CCoursePushHandle::cleanupTestCase() { m_peer.reset(); }

// The persons column matters only for phone shares, and type, validity and pwd only for links; the
// other kind of row fills them with empty values that shareBodies() does not pass on.
void tst_CCoursePushHandle::shareBodies_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("persons");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("validity");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QJsonObject>("expected");
    const QStringList two { "13800000001", "15900000002" };
    // A phone share takes no form or validity from the caller: the handle itself must send
    // shareForm 0 and shareValidity 99.
    QTest::newRow("file to two numbers")
        << false << false << two << 0 << 0 << QString()
        << QJsonObject { { "loginFlag", 1 }, { "shareForm", 0 }, { "shareType", "1" }, { "shareFileid", "F7" },
                         { "sharePersons", QJsonArray { "13800000001", "15900000002" } }, { "shareValidity", 99 } };
    // The folder flag changes two things together: shareType goes from "1" to "2", and the id
    // moves from shareFileid to shareFolderid.
    QTest::newRow("folder to one number")
        << false << true << QStringList { "13800000001" } << 0 << 0 << QString()
        << QJsonObject { { "loginFlag", 1 }, { "shareForm", 0 }, { "shareType", "2" }, { "shareFolderid", "F7" },
                         { "sharePersons", QJsonArray { "13800000001" } }, { "shareValidity", 99 } };
    // The type goes out as shareForm and the validity unchanged, here 2 and 3. With no password
    // the sharePassword key must still be there, as an empty string.
    QTest::newRow("public link, thirty days")
        << true << false << QStringList() << 2 << 3 << QString()
        << QJsonObject { { "loginFlag", 1 }, { "shareForm", 2 }, { "shareType", "1" }, { "shareFileid", "F7" },
                         { "shareValidity", 3 }, { "sharePassword", "" } };
    QTest::newRow("private folder link, unlimited")
        << true << true << QStringList() << 1 << 99 << QStringLiteral("Q7Z0")
        << QJsonObject { { "loginFlag", 1 }, { "shareForm", 1 }, { "shareType", "2" }, { "shareFolderid", "F7" },
                         { "shareValidity", 99 }, { "sharePassword", "Q7Z0" } };
    // A validity of 0 must go out as 0 and not be replaced by a default such as the 99 of the
    // phone shares.
    QTest::newRow("link without choices")
        << true << false << QStringList() << 1 << 0 << QStringLiteral("8K3M")
        << QJsonObject { { "loginFlag", 1 }, { "shareForm", 1 }, { "shareType", "1" }, { "shareFileid", "F7" },
                         { "shareValidity", 0 }, { "sharePassword", "8K3M" } };
}

void tst_CCoursePushHandle::shareBodies()
{
    QFETCH(bool, link);
    QFETCH(bool, folder);
    QFETCH(QStringList, persons);
    QFETCH(int, type);
    QFETCH(int, validity);
    QFETCH(QString, pwd);
    QFETCH(QJsonObject, expected);
    QSignalSpy tel(m_handle, &CCoursePushHandle::pushTelRS);
    QSignalSpy url(m_handle, &CCoursePushHandle::pushUrlRS);
    // Counted before the call, so the check below proves that one share sends exactly one request.
    const int before = m_peer->requests(kSharePath).size();
    if (link)
        m_handle->pushCourseUrl(folder, QStringLiteral("F7"), type, validity, pwd);
    else
        m_handle->pushCourseTel(folder, QStringLiteral("F7"), persons);
    // wait() sees only signals emitted after it is entered, so the answer has to come through the
    // event loop and not from inside the call above.
    QVERIFY((link ? url : tel).wait(kBound));
    QCOMPARE(m_peer->requests(kSharePath).size(), before + 1);
    // The kinds matter (the stand-in checked them before it accepted), the key order does not.
    QCOMPARE(cloudtest::requestBody(m_peer->requests(kSharePath).last()), expected);
    if (!link) {
        QCOMPARE(tel.first().first().toBool(), true);
        return;
    }
    const QString sent = url.first().at(0).toString();
    QVERIFY2(sent.startsWith(QStringLiteral("http://%1/s/").arg(m_peer->origin())), qPrintable(sent));
    QCOMPARE(url.first().at(1).toString(), pwd);
    QVERIFY2(cloudtest::linesWith(sent).isEmpty(), qPrintable(cloudtest::linesWith(sent).join('\n')));
    // Empty text is contained in any line, so the search makes sense only for rows with a
    // password.
    if (!pwd.isEmpty())
        QVERIFY2(cloudtest::linesWith(pwd).isEmpty(), qPrintable(cloudtest::linesWith(pwd).join('\n')));
}

// The failing rows all expect the list signal with an empty list, so a caller waiting for an
// answer gets one in each case.
void tst_CCoursePushHandle::lists_data()
{
    QTest::addColumn<bool>("contacts");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<int>("count");
    QTest::newRow("contacts") << true << QJsonObject() << 2;
    QTest::newRow("history") << false << QJsonObject() << 1;
    // Code 200 alone is not enough: data is an object here, and it must not be taken for a list of
    // one.
    QTest::newRow("contacts, data not an array")
        << true << QJsonObject { { "json", QJsonObject { { "code", 200 }, { "data", QJsonObject { { "id", "1" } } } } } }
        << 0;
    QTest::newRow("history refused") << false << QJsonObject { { "json", QJsonObject { { "code", 500 } } } } << 0;
    QTest::newRow("contacts, no JSON") << true << QJsonObject { { "body", "<html>" } } << 0;
    // Only the first request fails, so a client that silently asked again would deliver one entry
    // and miss the expected 0.
    QTest::newRow("history, HTTP 500") << false << QJsonObject { { "failTimes", 1 } } << 0;
}

void tst_CCoursePushHandle::lists()
{
    QFETCH(bool, contacts);
    QFETCH(QJsonObject, knobs);
    QFETCH(int, count);
    // Two friends against one share person: the count alone shows which of the two lists was
    // answered.
    QVERIFY(m_peer->command(QJsonObject {
        { "cmd", "seed" },
        { "friends",
          QJsonArray { QJsonObject { { "id", "u1" }, { "name", "香蕉" }, { "username", "13800000001" }, { "noteName", "" } },
                       QJsonObject { { "id", "u2" }, { "name", "苹果" }, { "username", "15900000002" },
                                     { "noteName", "班主任" } } } },
        { "sharePersons", QJsonArray { QJsonObject { { "id", "p1" }, { "name", "Li" }, { "mobile", "13800000001" } } } } }));
    const QString path = contacts ? kFriendPath : kPersonPath;
    if (!knobs.isEmpty())
        QVERIFY(m_peer->set(path, knobs));
    QSignalSpy spy(m_handle, contacts ? &CCoursePushHandle::addressList : &CCoursePushHandle::pushHistory);
    if (contacts)
        m_handle->getAddressList();
    else
        m_handle->getPushHistory();
    QVERIFY(spy.wait(kBound));
    const QVariantList list = spy.first().first().toList();
    QCOMPARE(list.size(), count);
    const QJsonObject body = cloudtest::requestBody(m_peer->requests(path).last());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(body, (contacts ? QJsonObject() : QJsonObject { { "loginFlag", 1 } }));
    // Index 1 is the second friend seeded, so this checks the order as well as the note name.
    if (count == 2)
        QCOMPARE(list.at(1).toMap().value("noteName").toString(), QStringLiteral("班主任"));
    if (count == 1)
        QCOMPARE(list.at(0).toMap().value("mobile").toString(), QStringLiteral("13800000001"));
}

// A refused phone share answers false; a refused link share answers nothing (its reply is only logged).
void tst_CCoursePushHandle::refusedShares()
{
    // Set once for the path, this refusal is meant to answer both shares below.
    QVERIFY(m_peer->set(kSharePath, QJsonObject { { "json", QJsonObject { { "code", 500 }, { "errorMsg", "no" } } } }));
    QSignalSpy tel(m_handle, &CCoursePushHandle::pushTelRS);
    QSignalSpy url(m_handle, &CCoursePushHandle::pushUrlRS);
    m_handle->pushCourseTel(false, QStringLiteral("F1"), { QStringLiteral("13800000001") });
    QVERIFY(tel.wait(kBound));
    QCOMPARE(tel.first().first().toBool(), false);
    // The log is kept across tests and earlier link shares may have left such lines, so the test
    // waits for one more than there are now. That line is the only sign that the refused reply has
    // arrived.
    const int answered = cloudtest::linesWith(QStringLiteral("(link withheld)")).size();
    m_handle->pushCourseUrl(false, QStringLiteral("F1"), 1, 99, QStringLiteral("AB12"));
    QTRY_COMPARE_WITH_TIMEOUT(cloudtest::linesWith(QStringLiteral("(link withheld)")).size(), answered + 1, kBound);
    // Gives a signal still queued behind the log line its chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(url.count(), 0);
    QVERIFY(cloudtest::linesWith(QStringLiteral("AB12")).isEmpty());
}

QTEST_GUILESS_MAIN(tst_CCoursePushHandle)
#include "tst_ccoursepushhandle.moc"
