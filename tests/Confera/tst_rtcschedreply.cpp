/*
 * Checks how two JSON replies are read and how a server list moves on after failures. The
 * scheduler's reply is run through a table of bodies; for each, the status, the name of the
 * failing list and all five lists are compared, with the lists flattened to text first. The
 * rotation tests follow one list step by step, since each result depends on the failures counted
 * before it. The stream id reply has its own table, in which one bad value refuses everything. No
 * test shares state with another.
 */
#include "rtcschedreply.h"
#include "rtcserverlist.h"

#include <QTest>

using rtc::RtcSchedReply;
using rtc::RtcServerAddr;
using rtc::RtcServerList;
using Status = RtcSchedReply::Status;

// Qt Test stores the values of a table in QVariant, which needs the type to be known to the meta
// type system. It has to stand at global scope, before the first use as a column type.
Q_DECLARE_METATYPE(RtcSchedReply::Status)

namespace {

// "a:1,b:2" for a list, "-" for a list that is not in the result.
QString describe(const std::optional<std::vector<RtcServerAddr>> &list)
{
    // A missing list has to differ from one that is there but empty, which would give an empty
    // text.
    if (!list)
        return QStringLiteral("-");
    QStringList parts;
    for (const RtcServerAddr &server : *list)
        parts << QStringLiteral("%1:%2").arg(QString::fromStdString(server.address)).arg(server.port);
    return parts.join(',');
}

QString describeLog(const std::optional<std::vector<std::string>> &list)
{
    if (!list)
        return QStringLiteral("-");
    QStringList parts;
    for (const std::string &server : *list)
        parts << QString::fromStdString(server);
    return parts.join(',');
}

} // namespace

class tst_RtcSchedReply : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void rotation();
    void rotationOfFailedServer();
    void streamIdReply_data();
    void streamIdReply();
    void deeplyNestedReplyIsMalformed();
};

// Shows the order of reading: rtpsub, rtppub, signal, sigquery, logback. The first list that fails
// ends the reading; those before it stay in the result, and it and those after it are "-".
void tst_RtcSchedReply::parse_data()
{
    // The columns are looked up by name at run time, so these names must match the ones used in
    // parse().
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("signalNeeded");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("failedList");
    QTest::addColumn<bool>("codeAccepted");
    QTest::addColumn<QString>("play");
    QTest::addColumn<QString>("publish");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("logback");

    // The text is split over two raw literals that the compiler joins. Ports are given both as
    // text and as numbers, and s1 stands before s0, so that the sorting shows.
    const QString full
        = QStringLiteral(R"({"Code":0,"Data":{"rtpsub":{"10.0.0.9":"9000","10.0.0.10":"9001"},"rtppub":{"p":"7000"},)"
                         R"("signal":{"s1":"5000","s0":5001},"sigquery":{"q":"6000"},"logback":{"l":8080,"m":"81"}}})");
    QTest::newRow("every list, addresses in byte order, text and integer ports")
        << full << true << Status::Ok << "" << true << "10.0.0.10:9001,10.0.0.9:9000"
        << "p:7000"
        << "s0:5001,s1:5000"
        << "q:6000"
        << "http://l:8080,http://m:81";
    QTest::newRow("code 0 without data changes no list") << R"({"Code":0})" << false << Status::Ok << "" << true << "-"
                                                         << "-"
                                                         << "-"
                                                         << "-"
                                                         << "-";
    QTest::newRow("missing code counts as 0")
        << R"({"Data":{"rtppub":{"p":"1"}}})" << false << Status::Ok << "" << true << "-"
        << "p:1"
        << "-"
        << "-"
        << "-";
    // A code other than 0 ends the reading before the data, so even the good rtppub list stays out
    // of the result.
    QTest::newRow("code 3 is a failure") << R"({"Code":3,"Data":{"rtppub":{"p":"1"}}})" << true << Status::CodeFailed
                                         << "" << false << "-"
                                         << "-"
                                         << "-"
                                         << "-"
                                         << "-";
    // A boolean counts as a number here: true as 1, a failure, and false as 0, a success.
    QTest::newRow("code true is a failure") << R"({"Code":true})" << true << Status::CodeFailed << "" << false << "-"
                                            << "-"
                                            << "-"
                                            << "-"
                                            << "-";
    QTest::newRow("code false is success") << R"({"Code":false})" << false << Status::Ok << "" << true << "-"
                                           << "-"
                                           << "-"
                                           << "-"
                                           << "-";
    // No list was reached, so the name of the failing list is empty.
    QTest::newRow("body that is not JSON") << "<html>busy</html>" << true << Status::Malformed << "" << false << "-"
                                           << "-"
                                           << "-"
                                           << "-"
                                           << "-";
    QTest::newRow("JSON that is not an object") << "[1,2]" << true << Status::Malformed << "" << false << "-"
                                                << "-"
                                                << "-"
                                                << "-"
                                                << "-";
    // A code given as text is not converted, unlike a port given as text.
    QTest::newRow("code as a string") << R"({"Code":"0"})" << true << Status::Malformed << "" << false << "-"
                                      << "-"
                                      << "-"
                                      << "-"
                                      << "-";
    // The code was read and accepted before the data turned out bad, so codeAccepted is true and
    // "Data" is named as the part that failed.
    QTest::newRow("data as an array") << R"({"Code":0,"Data":[]})" << true << Status::Malformed << "Data" << true << "-"
                                      << "-"
                                      << "-"
                                      << "-"
                                      << "-";
    // The lists after it are good but are not read, and the empty list itself is left out too.
    QTest::newRow("empty play list stops the reading")
        << R"({"Data":{"rtpsub":{},"rtppub":{"p":"1"},"signal":{"s":"2"}}})" << true << Status::ListEmpty << "rtpsub"
        << true << "-"
        << "-"
        << "-"
        << "-"
        << "-";
    QTest::newRow("lists before a failing list stay read")
        << R"({"Data":{"rtpsub":{"a":"1"},"rtppub":{"p":"1"},"signal":{"s":"2"},"sigquery":{}}})" << true
        << Status::ListEmpty << "sigquery" << true << "a:1"
        << "p:1"
        << "s:2"
        << "-"
        << "-";
    // The check comes at the place of the signal list: the play list before it is kept, while
    // sigquery and logback are not read although they are good.
    QTest::newRow("no signal list while it is needed")
        << R"({"Data":{"rtpsub":{"a":"1"},"sigquery":{"q":"3"},"logback":{"l":"4"}}})" << true << Status::SignalMissing
        << "signal" << true << "a:1"
        << "-"
        << "-"
        << "-"
        << "-";
    // The same body as in the row above; without the need for a signal list the reading goes on to
    // the end.
    QTest::newRow("no signal list while it is not needed")
        << R"({"Data":{"rtpsub":{"a":"1"},"sigquery":{"q":"3"},"logback":{"l":"4"}}})" << false << Status::Ok << ""
        << true << "a:1"
        << "-"
        << "-"
        << "q:3"
        << "http://l:4";
    // Only a missing list is let through when no signal is needed; one that is there but empty
    // still fails.
    QTest::newRow("empty signal list") << R"({"Data":{"signal":{}}})" << false << Status::ListEmpty << "signal" << true
                                       << "-"
                                       << "-"
                                       << "-"
                                       << "-"
                                       << "-";
    // Port text is read from its front: "x1" has no number there and fails, while "7000x" in the
    // next row gives 7000.
    QTest::newRow("port text that does not begin with a number")
        << R"({"Data":{"rtpsub":{"a":"1"},"rtppub":{"p":"x1"}}})" << false << Status::Malformed << "rtppub" << true
        << "a:1"
        << "-"
        << "-"
        << "-"
        << "-";
    QTest::newRow("port text with a number in front")
        << R"({"Data":{"rtppub":{"p":"7000x"}}})" << false << Status::Ok << "" << true << "-"
        << "p:7000"
        << "-"
        << "-"
        << "-";
    // 4294967296 is one more than the largest value of 32 bits, so it must fail and not wrap round
    // to 0.
    QTest::newRow("port beyond 32 bits") << R"({"Data":{"rtppub":{"p":"4294967296"}}})" << false << Status::Malformed
                                         << "rtppub" << true << "-"
                                         << "-"
                                         << "-"
                                         << "-"
                                         << "-";
    QTest::newRow("port as an array") << R"({"Data":{"signal":{"s":[1]}}})" << false << Status::Malformed << "signal"
                                      << true << "-"
                                      << "-"
                                      << "-"
                                      << "-"
                                      << "-";
    QTest::newRow("list as an array") << R"({"Data":{"rtpsub":["a"]}})" << false << Status::Malformed << "rtpsub"
                                      << true << "-"
                                      << "-"
                                      << "-"
                                      << "-"
                                      << "-";
    // Null is passed over as if the key were not there, so rtppub after it is still read; an empty
    // object would have ended the reading.
    QTest::newRow("null list counts as missing")
        << R"({"Data":{"rtpsub":null,"rtppub":{"p":"1"}}})" << false << Status::Ok << "" << true << "-"
        << "p:1"
        << "-"
        << "-"
        << "-";
    // logback is read last, so its failure leaves the signal list in the result.
    QTest::newRow("empty log list after every other list")
        << R"({"Data":{"signal":{"s":"1"},"logback":{}}})" << true << Status::ListEmpty << "logback" << true << "-"
        << "-"
        << "s:1"
        << "-"
        << "-";
}

void tst_RtcSchedReply::parse()
{
    QFETCH(QString, body);
    QFETCH(bool, signalNeeded);
    const RtcSchedReply reply = RtcSchedReply::parse(body.toStdString(), signalNeeded);
    // QTEST compares with the column of the given name in the current row.
    QTEST(reply.status, "status");
    QTEST(QString::fromStdString(reply.failedList), "failedList");
    QTEST(reply.codeAccepted, "codeAccepted");
    QTEST(describe(reply.play), "play");
    QTEST(describe(reply.publish), "publish");
    QTEST(describe(reply.signal), "signal");
    QTEST(describe(reply.query), "query");
    QTEST(describeLog(reply.logServers), "logback");
}

// The return value tells whether every entry has failed once, which is the sign to ask the
// scheduler for new servers. An empty list gives true at once.
void tst_RtcSchedReply::rotation()
{
    RtcServerList list;
    QVERIFY(list.rotateFirst()); // empty with no failures: ask the scheduler
    list.replace({ { "a", 1 }, { "b", 2 } });
    // The list is now b, a with one failure for two entries, so there is still a server to try.
    QVERIFY(!list.rotateFirst());
    QCOMPARE(list.servers().front().address, std::string("b"));
    QVERIFY(list.rotateFirst()); // every entry failed once
    QCOMPARE(list.servers().front().address, std::string("a"));
    // A new list starts with no failures, whatever was counted for the old one.
    list.replace({ { "c", 3 } });
    QCOMPARE(list.failCount(), 0);
}

// Here the failed server is named and need not be the first. The steps build on each other: a, b,
// c becomes a, c, b and then c, b, a.
void tst_RtcSchedReply::rotationOfFailedServer()
{
    RtcServerList list;
    list.replace({ { "a", 1 }, { "b", 2 }, { "c", 3 } });
    // b goes from the middle to the end and one failure is counted.
    QVERIFY(!list.rotateFailed({ "b", 2 }));
    QCOMPARE(list.servers()[2].address, std::string("b"));
    QCOMPARE(list.failCount(), 1);
    QVERIFY(!list.rotateFailed({ "a", 0 })); // port 0: the first entry moves, uncounted
    QCOMPARE(list.servers()[0].address, std::string("c"));
    QCOMPARE(list.failCount(), 1);
    QVERIFY(!list.rotateFailed({ "x", 9 })); // unknown: nothing changes
    QCOMPARE(list.failCount(), 1);
    list.replace({ { "a", 1 } });
    // One failure for one entry is already all of them, so the answer is true at the first try.
    QVERIFY(list.rotateFailed({ "a", 1 }));
}

// Values of the wrong type or range refuse the whole reply, while items that have no id at all are
// passed over.
void tst_RtcSchedReply::streamIdReply_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("two ids") << R"({"code":200,"data":[{"streamId":7},{"streamId":8}]})" << true << QList<int> { 7, 8 };
    // A bare number, an object without the key and a null id are skipped in turn; only 9 is left.
    QTest::newRow("items without an id are skipped")
        << R"({"code":200,"data":[1,{"x":2},{"streamId":null},{"streamId":9}]})" << true << QList<int> { 9 };
    QTest::newRow("largest int") << R"({"code":200,"data":[{"streamId":2147483647}]})" << true
                                 << QList<int> { 2147483647 };
    // The first id is good, yet it must not be kept, because the second is one more than the
    // largest int.
    QTest::newRow("an id beyond an int") << R"({"code":200,"data":[{"streamId":1},{"streamId":2147483648}]})"
                                         << false << QList<int>();
    QTest::newRow("an id beyond 64 bits") << R"({"code":200,"data":[{"streamId":18446744073709551615}]})" << false
                                          << QList<int>();
    // One less than -2147483648, the smallest int.
    QTest::newRow("an id below an int") << R"({"code":200,"data":[{"streamId":-2147483649}]})" << false
                                        << QList<int>();
    // Neither text nor a fraction is turned into an id: "7" and 7.5 are both refused.
    QTest::newRow("an id of text") << R"({"code":200,"data":[{"streamId":"7"}]})" << false << QList<int>();
    QTest::newRow("a fractional id") << R"({"code":200,"data":[{"streamId":7.5}]})" << false << QList<int>();
    QTest::newRow("a code beyond 64 bits") << R"({"code":1e30,"data":[]})" << false << QList<int>();
    QTest::newRow("a code of text") << R"({"code":"200","data":[]})" << false << QList<int>();
    QTest::newRow("another code") << R"({"code":500,"data":[{"streamId":7}]})" << false << QList<int>();
    QTest::newRow("data not a list") << R"({"code":200,"data":{"streamId":7}})" << false << QList<int>();
    QTest::newRow("an array at the top") << R"([{"code":200}])" << false << QList<int>();
    QTest::newRow("nested beyond the parser's limit") << QString(5000, '[') << false << QList<int>();
}

// Any reply from the service is read without an exception; a bad id refuses the whole reply.
void tst_RtcSchedReply::streamIdReply()
{
    QFETCH(QString, body);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, ids);
    // The list already holds an entry, to show that ids are added behind it. With 7 and 8 read it
    // becomes 1, 7, 8, and after a refused reply it is still just 1.
    std::vector<int> read { 1 };
    QCOMPARE(rtc::parseStreamIdReply(body.toStdString(), read), accepted);
    // Only what was added after the first entry is compared with the expected ids.
    QCOMPARE(QList<int>(read.begin() + 1, read.end()), ids);
    QCOMPARE(read.front(), 1);
}

void tst_RtcSchedReply::deeplyNestedReplyIsMalformed()
{
    // Each bracket is closed again, so the text is proper JSON, only nested 5000 deep. It has to
    // end as a status and not as an exception or a crash.
    const std::string body = R"({"Data":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    QCOMPARE(RtcSchedReply::parse(body, false).status, Status::Malformed);
}

// The tests need no window, so the main() made here runs without a GUI.
QTEST_GUILESS_MAIN(tst_RtcSchedReply)
#include "tst_rtcschedreply.moc"
