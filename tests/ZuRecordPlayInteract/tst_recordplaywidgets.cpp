// The recording-device plug-in's live course client and pop-ups: the client against the platform
// stand-in (envelope, failures reported with the reply's message, encoded ids, requests in flight), the
// live pop-up's list, pages, start and times, the classroom list and the layout pop-up. Screenshots at
// 1920 x 1080 go to test-artefacts.
#include "platformpeer.h"
#include "replylimits.h"

#include "livelistdelegate.h"
#include "zuclassroomlistpopwidget.h"
#include "zulayoutpopwidget.h"
#include "zulivepopwidget.h"
#include "zumaincontroller.h"
#include "zurecordplayhttpsession.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// These paths are also the keys under which a test scripts an answer with set(), so they must
// match what the client requests. clientReplies additionally extends the list path with its query
// to find the recorded request.
const QString kListPath = QStringLiteral("/gateway/basic/eduCloudLiveCourse/selectLiveCourseByClassId");
const QString kOnePath = QStringLiteral("/gateway/basic/eduCloudLiveCourse/selectOne");

// getLiveList() takes no id, so the class reaches the client through the controller's shared
// settings. Call this before getLiveList() or before a pop-up is shown. init() does not undo it:
// the class id stays set until the next call.
void setClassroom(const QString &classId)
{
    ZuMainController::getInstance()->setSettings(QStringLiteral("user"), QStringLiteral("mqttRoomId"), classId);
}

// Flattens the list's model to one string per row, the date for a header and the liveId for a
// course, so a single comparison covers order, grouping and duplicates.
QStringList rowsOf(QListView *list)
{
    QStringList rows;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        rows << (index.data(LiveRole::kIsHeader).toBool() ? index.data(LiveRole::kDate).toString()
                                                          : index.data(LiveRole::kItem).value<LiveItemData>().liveId);
    }
    return rows;
}

// Looks for the exact text among the labels at any depth. isVisible() is false while a parent is
// hidden, so the pop-up must be shown first, and labels on pages of the stack that are not current
// do not count.
bool labelShows(QWidget *widget, const QString &text)
{
    for (QLabel *label : widget->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == text)
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the private slots in declaration order: initTestCase() once, then init() before
// each test and each data row. A function ending in _data fills the table that its namesake reads
// with QFETCH. The tests share m_peer and the process-wide client and controller, so what one
// leaves in those reaches the next.
class tst_RecordPlayWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void clientReplies_data();
    void clientReplies();
    void clientNetworkError_data();
    void clientNetworkError();
    void idsTravelEncoded();
    void popupPages_data();
    void popupPages();
    void twoRequestsInFlight();
    void startCarriesTheDuration_data();
    void startCarriesTheDuration();
    void detailPage_data();
    void detailPage();
    void classroomEntries();
    void layoutChoice();

private:
    PlatformPeer m_peer;
};

void tst_RecordPlayWidgets::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, which all need the peer.
    QVERIFY(m_peer.start());
    m_peer.setProperties(0);
    // mkpath() also succeeds when the directory already exists. It is needed because saving a
    // pixmap does not create missing directories.
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
}

// Runs between data rows too, so each row starts from a reset platform even if the row before
// scripted an answer.
void tst_RecordPlayWidgets::init() { QVERIFY(m_peer.platform->reset()); }

void tst_RecordPlayWidgets::clientReplies_data()
{
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<int>("count");
    // The client passes on all four courses of this class. The pop-up lists only three of them,
    // because leaving out courses that are over is its job and not the client's.
    QTest::newRow("four courses") << "301" << QJsonObject() << true << "" << 4;
    QTest::newRow("no courses") << "none" << QJsonObject() << true << "" << 0;
    // A numeric 200 is enough for success; missing data then counts as an empty list.
    QTest::newRow("200 without data") << "301" << QJsonObject { { "json", QJsonObject { { "code", 200 } } } } << true
                                      << "" << 0;
    // The code must be a JSON number: the text "200" is a failure, though msg is still passed on.
    QTest::newRow("code as text fails")
        << "301" << QJsonObject { { "json", QJsonObject { { "code", "200" }, { "msg", "as text" } } } } << false
        << "as text" << 0;
    // Without a msg, the message comes from errorMsg.
    QTest::newRow("error code, errorMsg only")
        << "301" << QJsonObject { { "json", QJsonObject { { "code", 500 }, { "errorMsg", "server down" } } } } << false
        << "server down" << 0;
    // This body holds no message, so the text expected here is the client's own.
    QTest::newRow("no JSON") << "301" << QJsonObject { { "body", "<html>" } } << false << "json format error" << 0;
    // Nothing in this row's columns sets it apart; clientReplies recognises it by its tag, so
    // renaming the row means changing the comparison there as well.
    QTest::newRow("no token") << "301" << QJsonObject() << false << "token invalid" << 0;
}

// Every reply is reported once; a failed envelope as status false with the reply's own message.
void tst_RecordPlayWidgets::clientReplies()
{
    QFETCH(QString, classId);
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, status);
    QFETCH(QString, msg);
    QFETCH(int, count);
    // With empty knobs the platform gives its regular answer for the class.
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(kListPath, knobs));
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("no token"))
        m_peer.setProperties(0, QStringLiteral("tk-nobody"));
    setClassroom(classId);
    ZuRecordPlayHttpSession *client = ZuRecordPlayHttpSession::getInstance();
    // The spy has to exist before the request is sent, since it records only signals emitted after
    // its creation.
    QSignalSpy replies(client, &ZuRecordPlayHttpSession::signalLiveList);
    client->getLiveList();
    QVERIFY(replies.wait(10000));
    // Put the usual token back before the comparisons: a failing QCOMPARE returns at once and
    // would leave the unknown token to the rows that follow.
    m_peer.setProperties(0);
    QCOMPARE(replies.first().at(0).toBool(), status);
    QCOMPARE(replies.first().at(1).toString(), msg);
    QCOMPARE(replies.first().at(2).toList().size(), count);
    // value(0) gives an empty object if no such request was recorded, so the test fails on the
    // header instead of reading out of range.
    const QJsonObject request = m_peer.platform->requests(kListPath + "?classId=" + classId).value(0);
    QCOMPARE(PlatformPeer::header(request, "device_type"), QStringLiteral("client"));
    // wait() returned at the first reply. This pause gives a second, unwanted report of the same
    // request time to arrive.
    QTest::qWait(100);
    QCOMPARE(replies.size(), 1);
}

// A closed connection, and answers the shared limits give up: the network error alone.
void tst_RecordPlayWidgets::clientNetworkError_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::newRow("closed") << QJsonObject { { "close", true } };
    // Each shared limit becomes a row of its own, so a breach added to the shared list is tested
    // here without further changes.
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_RecordPlayWidgets::clientNetworkError()
{
    QFETCH(QJsonObject, knobs);
    QVERIFY(m_peer.platform->set(kOnePath, knobs));
    // Made before the request and given a name, so that it lives until the function returns; an
    // unnamed temporary would be destroyed at the end of this line.
    const replylimits::ShortDeadline deadline(knobs);
    ZuRecordPlayHttpSession *client = ZuRecordPlayHttpSession::getInstance();
    QSignalSpy details(client, &ZuRecordPlayHttpSession::signalLiveDetail);
    QSignalSpy errors(client, &ZuRecordPlayHttpSession::signalNetworkError);
    client->liveCourseDetail(QStringLiteral("L1"));
    QVERIFY(errors.wait(30000));
    // A failed envelope arrives through signalLiveDetail with status false, but a failed transfer
    // must not appear there at all.
    QCOMPARE(details.size(), 0);
}

// Ids with "&", "=", " " and "#" reach the platform whole.
void tst_RecordPlayWidgets::idsTravelEncoded()
{
    ZuRecordPlayHttpSession *client = ZuRecordPlayHttpSession::getInstance();
    QSignalSpy list(client, &ZuRecordPlayHttpSession::signalLiveList);
    QSignalSpy detail(client, &ZuRecordPlayHttpSession::signalLiveDetail);
    // Put into a query unencoded, this id would be cut: "&" ends the value, leaving classId=7, and
    // "#" starts the fragment, which is not sent.
    setClassroom(QStringLiteral("7&x=1 #2"));
    client->getLiveList();
    QVERIFY(list.wait(10000));
    // One course comes back only if the platform received the whole id.
    QCOMPARE(list.first().at(2).toList().size(), 1);
    // Unencoded, this would arrive as the id "L" followed by a separate parameter "5".
    client->liveCourseDetail(QStringLiteral("L&5"));
    QVERIFY(detail.wait(10000));
    QVERIFY(detail.first().at(0).toBool());
    QCOMPARE(detail.first().at(2).toMap().value("liveName").toString(), QStringLiteral("Encoded"));
}

void tst_RecordPlayWidgets::popupPages_data()
{
    QTest::addColumn<QString>("classId");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("rows");
    // Page 1 is the list and page 0 the notice that there is nothing to show. Two courses on the
    // 25th share one header, so three courses give five rows.
    QTest::newRow("dates 25, 25, 26; over skipped") << "301" << 1
                                                    << QStringList { "2021-08-25", "L1", "L2", "2021-08-26", "L4" };
    // The reply is not empty here, but once the finished courses are left out nothing remains,
    // which selects the same page as no course at all.
    QTest::newRow("only courses that are over") << "over" << 0 << QStringList();
    QTest::newRow("no course") << "none" << 0 << QStringList();
    // The course is still listed although it has no date to group it under.
    QTest::newRow("start time that does not parse: no header") << "badtime" << 1 << QStringList { "L7" };
}

void tst_RecordPlayWidgets::popupPages()
{
    QFETCH(QString, classId);
    QFETCH(int, page);
    QFETCH(QStringList, rows);
    setClassroom(classId);
    ZuLivePopWidget popup;
    QSignalSpy replies(ZuRecordPlayHttpSession::getInstance(), &ZuRecordPlayHttpSession::signalLiveList);
    popup.move(700, 200);
    // Showing the pop-up is what requests the list; the test makes no request itself, so the class
    // and the spy must be in place by now.
    popup.show();
    QVERIFY(replies.wait(10000));
    QStackedWidget *pages = popup.findChild<QStackedWidget *>();
    QCOMPARE(pages->currentIndex(), page);
    QCOMPARE(rowsOf(popup.findChild<QListView *>()), rows);
    if (page == 0)
        QVERIFY(labelShows(&popup, QStringLiteral("No live broadcast")));
    if (classId == QLatin1String("301"))
        QVERIFY(popup.grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/recordplay_livelist_widget.png")));
}

// A show and the tool bar's reload in flight together: both replies are handled, and the list holds each
// course once.
void tst_RecordPlayWidgets::twoRequestsInFlight()
{
    setClassroom(QStringLiteral("301"));
    ZuLivePopWidget popup;
    QSignalSpy replies(ZuRecordPlayHttpSession::getInstance(), &ZuRecordPlayHttpSession::signalLiveList);
    // The event loop does not run between these two calls, so the second request goes out before
    // the first reply can be handled.
    popup.setCurrentPage(1);
    popup.setCurrentPage(1);
    // A single wait() would return after the first reply, hence polling for both.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 10000);
    // If the second reply were appended instead of replacing the first, there would be ten rows,
    // not five.
    QCOMPARE(rowsOf(popup.findChild<QListView *>()), (QStringList { "2021-08-25", "L1", "L2", "2021-08-26", "L4" }));
}

void tst_RecordPlayWidgets::startCarriesTheDuration_data()
{
    QTest::addColumn<QString>("classId");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("liveId");
    QTest::addColumn<qint64>("duration");
    // 40 minutes times 60 gives 2400 seconds. The course is in row 1 because row 0 is its date
    // header.
    QTest::newRow("08:00 to 08:40") << "301" << 1 << "L1" << qint64(2400);
    // Without a parsed start time there is no header, so the course itself is row 0.
    QTest::newRow("times that do not parse: 0") << "badtime" << 0 << "L7" << qint64(0);
}

// A press on the start area starts the course: live page, its texts, the signal with the course's
// length as a 64-bit integer, the pop-up closed; a press on a header starts nothing.
void tst_RecordPlayWidgets::startCarriesTheDuration()
{
    QFETCH(QString, classId);
    QFETCH(int, row);
    QFETCH(QString, liveId);
    QFETCH(qint64, duration);
    setClassroom(classId);
    ZuLivePopWidget popup;
    QSignalSpy replies(ZuRecordPlayHttpSession::getInstance(), &ZuRecordPlayHttpSession::signalLiveList);
    QSignalSpy status(&popup, &ZuLivePopWidget::sigLiveStatus);
    QSignalSpy closed(&popup, &ZuPopupWidget::hideByClickedOtherArea);
    popup.move(700, 200);
    popup.show();
    QVERIFY(replies.wait(10000));
    QListView *list = popup.findChild<QListView *>();
    if (row > 0) { // the header above it
        // The same start area is computed for the header's rectangle, so the press lands where a
        // course would react to it.
        const QRect header = list->visualRect(list->model()->index(0, 0));
        QCursor::setPos(list->viewport()->mapToGlobal(LiveListDelegate::startArea(header).center()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LiveListDelegate::startArea(header).center());
        QCOMPARE(status.size(), 0);
    }
    const QRect item = list->visualRect(list->model()->index(row, 0));
    const QPoint at = LiveListDelegate::startArea(item).center();
    // visualRect() works in viewport coordinates, while the real cursor needs global ones.
    QCursor::setPos(list->viewport()->mapToGlobal(at));
    QTest::mouseMove(list->viewport(), at);
    // The real pointer's motion reaches the view on its own time: wait for the shape it sets.
    QTRY_COMPARE(list->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toBool(), true);
    const QVariantMap map = status.first().at(1).toMap();
    QCOMPARE(map.value("liveid").toString(), liveId);
    // Check the stored type first: toLongLong() would also convert an int or a string and hide a
    // change of type.
    QCOMPARE(map.value("duration").userType(), int(QMetaType::LongLong));
    QCOMPARE(map.value("duration").toLongLong(), duration);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!popup.isVisible());
    // The live page is selected even though the pop-up has closed, so it is the page in place when
    // the pop-up is next opened.
    QCOMPARE(popup.findChild<QStackedWidget *>()->currentIndex(), 2);
}

void tst_RecordPlayWidgets::detailPage_data()
{
    QTest::addColumn<QString>("liveId");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a course that can be shown") << "L4" << true;
    QTest::newRow("a course that is over") << "L3" << false;
    QTest::newRow("an unknown course") << "L404" << false;
}

void tst_RecordPlayWidgets::detailPage()
{
    QFETCH(QString, liveId);
    QFETCH(bool, shown);
    ZuLivePopWidget popup;
    popup.setCurrentPage(2);
    QSignalSpy details(ZuRecordPlayHttpSession::getInstance(), &ZuRecordPlayHttpSession::signalLiveDetail);
    popup.move(700, 200);
    popup.show();
    popup.liveDetail(liveId);
    // The signal also comes for the unknown course, so every row can wait for it.
    QVERIFY(details.wait(10000));
    QCOMPARE(popup.findChild<QStackedWidget *>()->currentIndex(), 2);
    // Compared in both directions: the placeholder must appear for a finished or unknown course
    // and must be gone for one that can be shown.
    QCOMPARE(labelShows(&popup, QStringLiteral("暂无内容")), !shown);
    if (shown) {
        // The label has to hold the full title; text shortened to fit would not match.
        QVERIFY(labelShows(&popup, QStringLiteral("Waves and a rather long course title")));
        QVERIFY(labelShows(&popup, QStringLiteral("09:00-09:30")));
        QVERIFY(labelShows(&popup, QStringLiteral("2021-08-26")));
        popup.setLiveTime(QStringLiteral("00:12:34"));
        QVERIFY(labelShows(&popup, QStringLiteral("00:12:34")));
        QVERIFY(popup.grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/recordplay_livepage_widget.png")));
    }
}

void tst_RecordPlayWidgets::classroomEntries()
{
    ZuClassroomListPopWidget popup;
    QButtonGroup *group = popup.findChild<QButtonGroup *>();
    QCOMPARE(group->buttons().size(), 8); // the samples
    QSignalSpy checks(&popup, &ZuClassroomListPopWidget::sigUserCheck);
    // Replaces the samples. Of four people two get a button: "b" is left out for its muted video
    // and "d" for having no video entry, while the number 1 counts as true for "c".
    popup.setVthList({ QVariantMap { { "userId", "a" }, { "name", "A" }, { "video", true } },
        QVariantMap { { "userId", "b" }, { "name", "B" }, { "video", true }, { "videoMute", true } },
        QVariantMap { { "userId", "c" }, { "name", "C" }, { "video", 1 } },
        QVariantMap { { "userId", "d" }, { "name", "D" } } });
    QCOMPARE(group->buttons().size(), 2);
    // Buttons carry the userId as object name and the position in the given list as group id. So
    // "c" has id 2 although it is only the second button.
    QCOMPARE(group->id(popup.findChild<QAbstractButton *>("a")), 0);
    QCOMPARE(group->id(popup.findChild<QAbstractButton *>("c")), 2);
    popup.setUserCheck(QStringLiteral("zz"), true); // not listed
    QCOMPARE(group->checkedId(), -1);
    popup.setUserCheck(QStringLiteral("c"), true);
    QCOMPARE(group->checkedId(), 2);
    popup.setUserCheck(QStringLiteral("a"), true);
    QCOMPARE(group->checkedId(), 0); // one at a time
    // Qt does not let a plain setChecked(false) clear the checked button of an exclusive group, so
    // keep this case in mind when changing how the selection is mirrored.
    popup.setUserCheck(QStringLiteral("a"), false);
    QCOMPARE(group->checkedId(), -1);
    QCOMPARE(checks.size(), 0); // mirroring sends nothing
    popup.move(700, 200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QVERIFY(popup.grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/recordplay_classroom_widget.png")));
}

void tst_RecordPlayWidgets::layoutChoice()
{
    ZuLayoutPopWidget popup;
    QButtonGroup *group = popup.findChild<QButtonGroup *>();
    // Group ids count from 0 and layout types from 1, so id = type - 1: type 4 is id 3, and type 2
    // below is id 1.
    QCOMPARE(group->checkedId(), 3); // type 4 at first
    QSignalSpy chosen(&popup, &ZuLayoutPopWidget::sigLayoutCheck);
    popup.setLayoutCheck(2); // from the device
    QCOMPARE(group->checkedId(), 1);
    QCOMPARE(chosen.size(), 0);
    popup.move(700, 200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // Id 2 is type 3, the value the signal must carry after the click.
    QAbstractButton *third = group->button(2);
    QCursor::setPos(third->mapToGlobal(third->rect().center()));
    QTest::mouseClick(third, Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().at(0).toInt(), 3);
    QTest::mouseClick(third, Qt::LeftButton); // already chosen: the group keeps it, nothing is sent
    QCOMPARE(chosen.size(), 1);
    QVERIFY(popup.grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/recordplay_layout_widget.png")));
}

// Creates the application object and runs every test in one process, which is why settings in the
// singletons carry over from test to test.
QTEST_MAIN(tst_RecordPlayWidgets)
#include "tst_recordplaywidgets.moc"
