// The PDF window's frame: geometry from the room, drags and resizes reported by the teacher only, the
// maximised state with its restore buttons, the picture folder named by a received uuid, and screenshots.
#include "pdftestsupport.h"
#include "pdfwindowfixture.h"
#include "zupdflistitemdelegate.h"
#include "zupdflistmodel.h"
#include "zupdflistview.h"
#include "zupdfreader.h"

#include <zubroadbrushobject.h>
#include <zugraphicsview.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using pdftest::fixture;
using pdftest::PdfWindow;

namespace {

// Through the application, so the frame helper sees the event as its filter would.
// The pointer stays where the screen has it while the window moves under it.
void mouse(QWidget *w, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons)
{
    // Qt's convention for a move event: no button caused it, and the held ones are given in
    // buttons alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local position is worked out afresh for each event, so once the window has moved under
    // the pointer the local and global positions still agree.
    QMouseEvent event(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void drag(QWidget *w, const QPoint &from, const QPoint &by)
{
    // Taken once, before the press: after the first move the same local point would map to another
    // global one, and the drag would feed on its own movement.
    const QPoint start = w->mapToGlobal(from);
    mouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Two moves, half way and then all the way, so the window follows a drag in progress. Tests
    // that expect one report per drag rely on there being more than one move here.
    mouse(w, QEvent::MouseMove, start + by / 2, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, start + by, Qt::LeftButton);
    // On release the left button is the cause but is no longer held, hence NoButton in the last
    // argument.
    mouse(w, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

// Searches all descendants by object name. The result is null when no button has that name, and
// the callers use it unchecked, so a renamed button in the form has to be renamed here as well.
QPushButton *button(const ZuPdfReader *reader, const char *name)
{
    return reader->findChild<QPushButton *>(QLatin1String(name));
}

QWidget *bottomBar(const ZuPdfReader *reader) { return reader->findChild<QWidget *>(QStringLiteral("bottomwidget")); }

// Shown on its content area, at a known place, with no render batch reaching it.
struct FrameWindow : PdfWindow
{
    // Role 1 is the teacher and role 2 a member, as the rows of releaseReports_data() name them.
    // The file name handed to PdfWindow is empty because these tests look at the frame only.
    explicit FrameWindow(int areaWidth = 1500, int role = 1, bool authorized = true)
        : PdfWindow(QString(), QSize(areaWidth, 900))
    {
        reader->setRole(role);
        reader->setAuthorize(authorized);
        // The expected positions in the tests below count from this rectangle. On the 1500 x 900
        // area it leaves 458 pixels free on the right and 277 below.
        reader->setGeometry(200, 100, 842, 523);
        // Comes last, so the window first appears with its role, right and geometry in place. The
        // isVisible() checks depend on it, because a child counts as visible only when its parents
        // are shown.
        show();
    }
};

} // namespace

// Qt Test runs initTestCase() once before the rest, and each other slot once for every row of its
// _data twin. Windows are built anew in each run; the two temporary folders are shared by all of
// them.
class tst_ZuPdfReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setPosition_data();
    void setPosition();
    void setScaleInfo_data();
    void setScaleInfo();
    void dragStopsAtTheEdge_data();
    void dragStopsAtTheEdge();
    void releaseReports_data();
    void releaseReports();
    void resizeKeepsThePage();
    void setWidgetStatus();
    void restoreButtons_data();
    void restoreButtons();
    void setUuid_data();
    void setUuid();
    void keptScrollPosition_data();
    void keptScrollPosition();
    void pageCacheKeepsThePicture();
    void screenshots();

private:
    // Holds the data folders, among them the pictures base. It lives as long as the test object,
    // so it outlasts every window that renders into it.
    QTemporaryDir m_home;
    // Scratch space outside the data folders: the target of the link in setUuid() and the
    // reference pictures of screenshots().
    QTemporaryDir m_work;
};

void tst_ZuPdfReader::initTestCase()
{
    // A failure here keeps the other tests from running, so none of them works without its own
    // folders.
    QVERIFY(m_home.isValid() && m_work.isValid());
    pdftest::useOwnDataFolders(m_home);
    QVERIFY(QDir().mkpath(pdftest::picturesBase()));
}

void tst_ZuPdfReader::setPosition_data()
{
    QTest::addColumn<QList<int>>("args"); // x, y, pWidth, pHeight
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("normalPosition");
    // The area is 1500 wide and the sender's 1000, a factor of 1.5: x 100 becomes 150 and y 50
    // becomes 75. The position is also kept as the normal one.
    QTest::newRow("1000 wide sender on 1500")
        << QList<int> { 100, 50, 1000, 600 } << false << QPoint(150, 75) << QPoint(150, 75);
    // Without a positive sender width there is no ratio to scale by. The window stays at
    // FrameWindow's 200, 100, and normalPosition() still gives the -9999, -9999 it has before a
    // position is kept.
    QTest::newRow("pWidth 0 changes nothing")
        << QList<int> { 100, 50, 0, 600 } << false << QPoint(200, 100) << QPoint(-9999, -9999);
    QTest::newRow("negative pWidth changes nothing")
        << QList<int> { 100, 50, -1000, 600 } << false << QPoint(200, 100) << QPoint(-9999, -9999);
    // The scaled position goes into normalPosition() only; the maximised window itself must not
    // move.
    QTest::newRow("maximised: kept for later")
        << QList<int> { 100, 50, 1000, 600 } << true << QPoint(200, 100) << QPoint(150, 75);
}

void tst_ZuPdfReader::setPosition()
{
    QFETCH(QList<int>, args);
    QFETCH(bool, maximised);
    QFETCH(QPoint, position);
    QFETCH(QPoint, normalPosition);
    FrameWindow w;
    if (maximised) {
        w.reader->setWidgetStatus(true, true);
        // Puts the window back at the place the row expects, so that a later difference can only
        // come from setPosition().
        w.reader->move(200, 100); // the manager's geometry is not under test
    }
    w.reader->setPosition(args[0], args[1], args[2], args[3]);
    QCOMPARE(w.reader->pos(), position);
    if (!maximised && args[2] <= 0)
        QCOMPARE(w.reader->normalPosition(), QPoint(-9999, -9999));
    else
        QCOMPARE(w.reader->normalPosition(), normalPosition);
}

void tst_ZuPdfReader::setScaleInfo_data()
{
    QTest::addColumn<QList<int>>("args"); // width, height, pWidth, pHeight
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<QSize>("listSize"); // added to (10, bottom bar height); invalid: unchanged
    // The factor is 1200 / 1600 = 0.75, giving 600 x 450. The height follows the width's ratio
    // too: both areas are 900 high, so a ratio of heights would have left it at 600.
    QTest::newRow("1600 wide sender on 1200") << QList<int> { 800, 600, 1600, 900 } << 1200 << QSize(600, 450);
    QTest::newRow("same width") << QList<int> { 700, 400, 1500, 900 } << 1500 << QSize(700, 400);
    QTest::newRow("pWidth 0 changes nothing") << QList<int> { 800, 600, 0, 900 } << 1200 << QSize();
    QTest::newRow("negative pWidth changes nothing") << QList<int> { 800, 600, -5, 900 } << 1200 << QSize();
}

void tst_ZuPdfReader::setScaleInfo()
{
    QFETCH(QList<int>, args);
    QFETCH(int, areaWidth);
    QFETCH(QSize, listSize);
    FrameWindow w(areaWidth);
    // The rows with an invalid listSize compare against this, so it has to be read before the
    // call.
    const QSize before = w.reader->size();
    w.reader->setScaleInfo(args[0], args[1], args[2], args[3], true);
    const int bar = w.reader->bottomWidgetHeight();
    QCOMPARE(bar, 45);
    // The message carries the size of the page list, and the window adds its frame to it: 600 x
    // 450 becomes 610 x 495. An invalid size in the row means that the window must not have
    // changed.
    QCOMPARE(w.reader->size(), listSize.isValid() ? listSize + QSize(10, bar) : before);
}

void tst_ZuPdfReader::dragStopsAtTheEdge_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("position");
    // The window stops when its right edge meets the area's: 1500 - 842 = 658. Likewise 900 - 523
    // = 377 at the bottom, and 0 on the left.
    QTest::newRow("past the right edge") << QPoint(2000, 0) << QPoint(1500 - 842, 100);
    QTest::newRow("past the left edge") << QPoint(-2000, 0) << QPoint(0, 100);
    QTest::newRow("past the bottom edge") << QPoint(0, 2000) << QPoint(200, 900 - 523);
    // Control row: 200 + 100 and 100 + 50, with no limit in play.
    QTest::newRow("inside the area") << QPoint(100, 50) << QPoint(300, 150);
}

void tst_ZuPdfReader::dragStopsAtTheEdge()
{
    QFETCH(QPoint, by);
    QFETCH(QPoint, position);
    FrameWindow w;
    QSignalSpy moved(w.reader, &ZuPdfReader::sig_widgetMove);
    // The grip is 23 pixels above the lower edge and far from either side, so the frame helper
    // takes it as a move and not as a border resize.
    drag(w.reader, QPoint(400, 500), by);
    QCOMPARE(w.reader->pos(), position);
    // One report for the whole drag, although drag() sends two moves, and it carries the position
    // after the limit, not where the pointer ended.
    QCOMPARE(moved.count(), 1);
    const QJsonObject report = moved.first().first().toJsonObject();
    QCOMPARE(report.value(QStringLiteral("x")).toInt(), position.x());
    QCOMPARE(report.value(QStringLiteral("y")).toInt(), position.y());
}

void tst_ZuPdfReader::releaseReports_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("authorized");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("moves"); // position objects reported
    // The drag is 60, 40 from 200, 100, which ends at 260, 140.
    QTest::newRow("teacher") << 1 << true << QPoint(260, 140) << 1;
    QTest::newRow("authorised member: local only") << 2 << true << QPoint(260, 140) << 0;
    // Without the right the window does not even move locally, so it stays at 200, 100.
    QTest::newRow("member without the right") << 2 << false << QPoint(200, 100) << 0;
}

void tst_ZuPdfReader::releaseReports()
{
    QFETCH(int, role);
    QFETCH(bool, authorized);
    QFETCH(QPoint, position);
    QFETCH(int, moves);
    FrameWindow w(1500, role, authorized);
    QSignalSpy moved(w.reader, &ZuPdfReader::sig_widgetMove);
    QSignalSpy scaled(w.reader, &ZuPdfReader::sig_scaleWidget);
    drag(w.reader, QPoint(400, 500), QPoint(60, 40));
    QCOMPARE(w.reader->pos(), position);
    QCOMPARE(moved.count(), moves);
    // A plain move must leave the size signal silent; resizeKeepsThePage() covers the case where
    // both are sent.
    QCOMPARE(scaled.count(), 0);
    if (moves) {
        const QJsonObject report = moved.first().first().toJsonObject();
        // Compares the whole object, so an added or missing key fails as well. pWidth and pHeight
        // are the sender's area, which the receiver needs to scale the position as in
        // setPosition().
        QCOMPARE(report,
            QJsonObject({ { QStringLiteral("boardId"), w.reader->uuid() }, { QStringLiteral("x"), 260 },
                { QStringLiteral("y"), 140 }, { QStringLiteral("pWidth"), 1500 },
                { QStringLiteral("pHeight"), 900 } }));
    }
}

// A border resize reports the size, then the position, and the pen board stays on the same page.
void tst_ZuPdfReader::resizeKeepsThePage()
{
    PdfWindow w(fixture(QStringLiteral("pages31.pdf")));
    w.reader->setGeometry(200, 100, 842, 523);
    // Created before show(), so that the signal cannot slip by before the spy listens. The wait
    // below ends as soon as it arrives; three minutes is only the limit.
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    w.show();
    QVERIFY(loaded.wait(180000));
    QScrollBar *bar = w.reader->penBoard()->view()->verticalScrollBar();
    // Makes sure the 2400 below lies well within the range, since a position cut off at the end
    // would spoil the ratio checked last.
    QVERIFY(bar->maximum() > 3000);
    // Counted from the bar's minimum, which need not be 0.
    w.reader->penBoard()->setScenePos(bar->minimum() + 2400, true);
    // Read back instead of assumed, because the expected value is computed from what the board
    // really holds.
    const int before = w.reader->penBoard()->scenePos();
    const int listBefore = w.reader->listView()->width();

    QStringList order;
    QJsonObject size;
    // Both handlers append to one list, which shows the order across the two signals; two separate
    // spies would give only their counts.
    connect(w.reader, &ZuPdfReader::sig_scaleWidget, w.reader, [&](const QJsonObject &o) {
        order << QStringLiteral("size");
        size = o;
    });
    connect(w.reader, &ZuPdfReader::sig_widgetMove, w.reader, [&] { order << QStringLiteral("position"); });
    // Two pixels inside the right edge is close enough for the frame helper to resize. 842 + 200
    // makes the window about 1042 wide.
    drag(w.reader, QPoint(842 - 2, 300), QPoint(200, 0)); // the right border
    QVERIFY(w.reader->width() > 1000); // the frame helper's edge follows the pointer
    QCOMPARE(order, QStringList({ QStringLiteral("size"), QStringLiteral("position") }));
    const int listAfter = w.reader->listView()->width();
    // The reported size is the page list's, not the window's, which matches setScaleInfo(), where
    // the receiver adds the frame again.
    QCOMPARE(size.value(QStringLiteral("width")).toInt(), listAfter);
    QCOMPARE(size.value(QStringLiteral("height")).toInt(), w.reader->listView()->height());
    QCOMPARE(size.value(QStringLiteral("pWidth")).toInt(), 1500);
    QCOMPARE(size.value(QStringLiteral("boardId")).toString(), w.reader->uuid());
    // The scene grows with the list's width, so the position must grow by the same ratio to stay
    // on the page. From 2400, a list going from 832 to 1032 gives 2976, the fraction being cut
    // off. The cast to double prevents an integer division, which would yield 1 here.
    QCOMPARE(w.reader->penBoard()->scenePos(), int(before * (double(listAfter) / listBefore)));
}

void tst_ZuPdfReader::setWidgetStatus()
{
    FrameWindow w;
    const QRect normal = w.reader->geometry();
    QSignalSpy maxed(w.reader, &ZuPdfReader::sigMax);
    // Leaving a state the window is not in must change nothing, neither the geometry nor the bar.
    w.reader->setWidgetStatus(false, false); // already normal
    QCOMPARE(w.reader->geometry(), normal);
    QVERIFY(bottomBar(w.reader)->isVisible());
    // Before the first maximising normalSize() is 842 x 517, not the present 523 in height.
    // Entering the maximised state below replaces it with the real size.
    QCOMPARE(w.reader->normalSize(), QSize(842, 517));

    w.reader->setWidgetStatus(true, false);
    QVERIFY(w.reader->isMax());
    QVERIFY(!bottomBar(w.reader)->isVisible());
    QVERIFY(button(w.reader, "m_maxNormalBtn")->isVisible());
    // Size and position are captured on the way in, before anything enlarges the window.
    QCOMPARE(w.reader->normalSize(), normal.size());
    QCOMPARE(w.reader->normalPosition(), normal.topLeft());
    w.reader->setGeometry(0, 0, 1500, 900); // as the manager does
    w.reader->move(0, 0);
    // If this repeated call captured the geometry again, 0, 0 and 1500 x 900 would become the
    // normal state and the way back would be lost.
    w.reader->setWidgetStatus(true, false); // already maximised: the kept geometry stays
    QCOMPARE(w.reader->normalSize(), normal.size());
    QCOMPARE(w.reader->normalPosition(), normal.topLeft());
    QCOMPARE(maxed.count(), 0); // a room call is not reported back

    w.reader->setWidgetStatus(false, false);
    QVERIFY(!w.reader->isMax());
    // The kept rectangle is applied on the way out, although the window was at 0, 0 and 1500 x 900
    // a moment ago.
    QCOMPARE(w.reader->geometry(), normal);
    QVERIFY(bottomBar(w.reader)->isVisible());
    QVERIFY(!button(w.reader, "m_maxNormalBtn")->isVisible());
}

void tst_ZuPdfReader::restoreButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("signal");
    // The first column is the object name of the button to click, the second picks the branch of
    // checks in the test.
    QTest::newRow("restore") << QStringLiteral("m_maxNormalBtn") << QStringLiteral("normal");
    QTest::newRow("minimise") << QStringLiteral("m_maxMinBtn") << QStringLiteral("min");
    QTest::newRow("close") << QStringLiteral("m_maxCloseBtn") << QStringLiteral("close");
}

// The teacher maximises with the bottom bar's button; the three buttons sit at the lower right.
void tst_ZuPdfReader::restoreButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, signal);
    FrameWindow w;
    const QRect normal = w.reader->geometry();
    QSignalSpy maxed(w.reader, &ZuPdfReader::sigMax);
    QTest::mouseClick(button(w.reader, "maxBtn"), Qt::LeftButton);
    // A click is the user's own act and is reported once, unlike the calls in setWidgetStatus(),
    // which leave sigMax silent.
    QCOMPARE(maxed.count(), 1);
    // Stands in for the manager. The buttons are placed from the window's size, so this has to
    // come before their positions are checked.
    w.reader->setGeometry(0, 0, 1500, 900);
    QPushButton *close = button(w.reader, "m_maxCloseBtn");
    QPushButton *min = button(w.reader, "m_maxMinBtn");
    QPushButton *restore = button(w.reader, "m_maxNormalBtn");
    QVERIFY(close->isVisible() && min->isVisible() && restore->isVisible());
    // That is 1435, 820. The other two follow to the left in steps of 72, at 1363 and 1291.
    QCOMPARE(close->geometry(), QRect(1500 - 65, 900 - 80, 50, 50));
    QCOMPARE(min->pos(), QPoint(1500 - 65 - 72, 900 - 80));
    QCOMPARE(restore->pos(), QPoint(1500 - 65 - 144, 900 - 80));

    // Kept while maximised, applied on the way out.
    w.reader->setScaleInfo(800, 600, 1000, 600, true);
    QCOMPARE(w.reader->size(), QSize(1500, 900));

    // The spies start after maximising, so they count only what the click below causes.
    QSignalSpy normalSpy(w.reader, &ZuPdfReader::sigNormal);
    QSignalSpy minSpy(w.reader, &ZuPdfReader::clickedMin);
    QSignalSpy closeSpy(w.reader, &ZuPdfReader::sigClose);
    QSignalSpy moved(w.reader, &ZuPdfReader::sig_widgetMove);
    // The text made by qPrintable() lives until the end of this statement, long enough for the
    // search by name.
    QTest::mouseClick(button(w.reader, qPrintable(name)), Qt::LeftButton);
    if (signal == QLatin1String("normal")) {
        QCOMPARE(normalSpy.count(), 1);
        QCOMPARE(moved.count(), 1);
        QVERIFY(!w.reader->isMax());
        // No position came in while maximised, so the one from before is restored; only the size
        // was changed by the message.
        QCOMPARE(w.reader->pos(), normal.topLeft());
        // The factor is 1500 / 1000 = 1.5: 800 x 600 becomes 1200 x 900, and with the frame 1210 x
        // 945. The kept size is not cut to the area's height of 900.
        QCOMPARE(w.reader->size(), QSize(1200 + 10, 45 + 900)); // the kept size at 1500 / 1000
        QVERIFY(!restore->isVisible());
        QVERIFY(bottomBar(w.reader)->isVisible());
    } else {
        QCOMPARE(signal == QLatin1String("min") ? minSpy.count() : closeSpy.count(), 1);
        // Minimise and close both hide the window and differ only in the signal they send.
        QVERIFY(!w.reader->isVisible());
    }
}

void tst_ZuPdfReader::setUuid_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<bool>("accepted");
    // Joined to the pictures base this would name the folder x beside it, where the first keep.png
    // lies.
    QTest::newRow("parent folder") << QStringLiteral("../x") << false;
    // An empty name would mean the pictures base itself, and emptying that would take the folders
    // of all other windows along.
    QTest::newRow("empty") << QString() << false;
    // QUuid itself reads the braced form, so being readable as a uuid is not enough: only the
    // plain form is accepted.
    QTest::newRow("braced") << QStringLiteral("{6b3e8f52-0c1d-4a6e-9f3b-2d7c5e1a9b40}") << false;
    // Starts like a valid uuid but leads back up to the data folder, so the whole text has to
    // match and not just its beginning.
    QTest::newRow("a uuid then a path") << QStringLiteral("6b3e8f52-0c1d-4a6e-9f3b-2d7c5e1a9b40/../..") << false;
    // The text is well formed; what rules it out is that the entry of this name in the pictures
    // base is a link to a folder elsewhere.
    QTest::newRow("link out of the folder") << QStringLiteral("0f0f0f0f-1111-4222-8333-444455556666") << false;
    QTest::newRow("valid, old pictures") << QStringLiteral("6b3e8f52-0c1d-4a6e-9f3b-2d7c5e1a9b40") << true;
}

// A refused uuid removes nothing and renders nothing; a valid one starts from an empty folder.
void tst_ZuPdfReader::setUuid()
{
    QFETCH(QString, uuid);
    QFETCH(bool, accepted);
    const QString base = pdftest::picturesBase();
    const QString data = QFileInfo(base).path();
    const QString outside = m_work.filePath(QStringLiteral("outside"));
    // One file in each place that a refused uuid could reach: beside the base, inside the base,
    // and behind the link.
    const QStringList keep { data + QStringLiteral("/x/keep.png"), base + QStringLiteral("/other/keep.png"),
        outside + QStringLiteral("/keep.png") };
    for (const QString &file : keep) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // QFile::link() fails when the name exists, and the previous row left the link behind.
    // Removing it takes the link away, not its target.
    QFile::remove(base + QStringLiteral("/0f0f0f0f-1111-4222-8333-444455556666"));
    QVERIFY(QFile::link(outside, base + QStringLiteral("/0f0f0f0f-1111-4222-8333-444455556666")));
    const QString old = base + QStringLiteral("/6b3e8f52-0c1d-4a6e-9f3b-2d7c5e1a9b40");
    // Made again for every row, because the accepted row ends with this folder gone.
    QVERIFY(QDir().mkpath(old));
    QFile oldPicture(old + QStringLiteral("/1.png"));
    QVERIFY(oldPicture.open(QIODevice::WriteOnly));
    oldPicture.close();

    {
        // The inner block ends the window's life before the checks below, which look at what its
        // destruction leaves on disk.
        PdfWindow w(fixture(QStringLiteral("pages31.pdf")), QSize(1500, 900), uuid);
        // The uuid is kept as given even when it is refused; only the folder stays unset.
        QCOMPARE(w.reader->uuid(), uuid);
        if (accepted) {
            QCOMPARE(w.reader->imageFolder(), old);
            QVERIFY(QDir(old).exists());
            // Checked before show(), so the folder is emptied when the uuid is taken over and not
            // first when rendering starts.
            QVERIFY(!QFile::exists(old + QStringLiteral("/1.png")));
        } else {
            QVERIFY(w.reader->imageFolder().isEmpty());
            QSignalSpy failed(w.reader, &ZuPdfReader::sigLoadFailed);
            w.show();
            QVERIFY(failed.wait(10000)); // nothing to render into
        }
    }
    for (const QString &file : keep)
        QVERIFY2(QFile::exists(file), qPrintable(file));
    // In the refused rows the old folder belongs to nobody here and must survive.
    QCOMPARE(QDir(old).exists(), !accepted); // the window's folder goes with it
}

void tst_ZuPdfReader::keptScrollPosition_data()
{
    QTest::addColumn<bool>("beforeLoad");
    QTest::newRow("kept before the pages are in") << true;
    QTest::newRow("given after loading") << false;
}

// The teacher's reported scroll object brings a member's wider window to the same place in the document.
void tst_ZuPdfReader::keptScrollPosition()
{
    QFETCH(bool, beforeLoad);
    PdfWindow teacher(fixture(QStringLiteral("pages31.pdf")));
    teacher.reader->setGeometry(100, 100, 842, 523);
    QSignalSpy teacherLoaded(teacher.reader, &ZuPdfReader::sigLoadfinished);
    teacher.show();
    QVERIFY(teacherLoaded.wait(180000));
    QSignalSpy reported(teacher.reader, &ZuPdfReader::sig_boardScenePosChanged);
    ZuBroadBrushObject *board = teacher.reader->penBoard();
    const int top = int(board->view()->sceneRect().top());
    // The document has 31 pages, so this is one page's share of the scene, cut to whole units.
    const int pageHeight = int(board->view()->sceneRect().height() / 31);
    // Multiplying first keeps the half: pageHeight * 9 / 2 is 4.5 pages, while 9 / 2 alone would
    // be 4.
    board->setScenePos(top + pageHeight * 9 / 2, true); // the middle of page 5
    QVERIFY(!reported.isEmpty());
    // Several reports may have come in; the last one describes where the board came to rest.
    const QJsonObject scroll = reported.last().first().toJsonObject();
    QCOMPARE(scroll.value(QStringLiteral("boardId")).toString(), teacher.reader->uuid());

    // A uuid of its own gives the member its own picture folder, since taking over a uuid empties
    // the folder of that name. The form without braces is the one that is accepted.
    PdfWindow member(
        fixture(QStringLiteral("pages31.pdf")), QSize(1500, 900), QUuid::createUuid().toString(QUuid::WithoutBraces));
    member.reader->setRole(2);
    // 300 pixels wider than the teacher's window, so the same scene offset would land on another
    // place; only a scaled one fits.
    member.reader->setGeometry(100, 100, 1142, 700);
    QSignalSpy memberLoaded(member.reader, &ZuPdfReader::sigLoadfinished);
    // Here the scene has no pages yet, so the window has to hold on to the object and apply it by
    // the time loading is reported finished.
    if (beforeLoad)
        member.reader->setScenePosChangedInfo(scroll);
    member.show();
    QVERIFY(memberLoaded.wait(180000));
    if (!beforeLoad)
        member.reader->setScenePosChangedInfo(scroll);
    ZuBroadBrushObject *memberBoard = member.reader->penBoard();
    const QRectF memberScene = memberBoard->view()->sceneRect();
    // Measured in pages from the top of the scene, which takes the window's scale out of the
    // comparison.
    const double memberPages = (memberBoard->scenePos() - memberScene.top()) / (memberScene.height() / 31);
    // 4.5 is where the teacher stopped. The margin of 0.02 page allows for positions rounded to
    // whole units on both sides.
    QVERIFY2(qAbs(memberPages - 4.5) < 0.02, qPrintable(QString::number(memberPages)));
}

// Pages painted from the pixmap cache look exactly as pages painted from their files, and a file that
// changes is painted anew.
void tst_ZuPdfReader::pageCacheKeepsThePicture()
{
    PdfWindow w(fixture(QStringLiteral("pages31.pdf")));
    w.reader->setGeometry(200, 100, 842, 523);
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    w.show();
    QVERIFY(loaded.wait(180000));
    ZuPdfListView *list = w.reader->listView();
    ZuPdfListItemDelegate *delegate = w.reader->itemDelegate();
    list->verticalScrollBar()->setValue(delegate->itemSize().height() - 200); // pages 1 and 2 both show

    // Drops what was cached while the window was shown and scrolled, so the first picture really
    // comes from the files.
    QPixmapCache::clear();
    delegate->setPageCacheEnabled(false);
    const QImage fromFiles = list->viewport()->grab().toImage();
    delegate->setPageCacheEnabled(true);
    // With the cache on again, this grab may still have to fill it; the next one finds the pages
    // there. Both must equal the uncached picture.
    const QImage first = list->viewport()->grab().toImage();
    const QImage cached = list->viewport()->grab().toImage();
    QCOMPARE(first, fromFiles);
    QCOMPARE(cached, fromFiles);

    // And as the page loaded straight into a QPixmap and drawn scaled, inside the outline.
    const QModelIndex second = w.reader->listModel()->index(1);
    // The place comes from the view and the size from the delegate, so the reference is scaled to
    // the delegate's own page size.
    const QRect item(list->visualRect(second).topLeft(), delegate->itemSize());
    QImage reference(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        // The comparison is exact to the pixel, so the reference needs smooth scaling too; another
        // filter would give other colours along every edge.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(item, QPixmap(second.data().toString()));
    }
    // One pixel off each side leaves the outline out, and the intersection cuts away the part of
    // page 2 below the viewport.
    const QRect inside = item.adjusted(1, 1, -1, -1) & reference.rect();
    // Guards against an empty or tiny rectangle, with which the comparison would pass without
    // showing anything.
    QVERIFY(inside.height() > 100);
    // Images of different formats never compare equal, so both are brought to one without alpha.
    QCOMPARE(cached.copy(inside).convertToFormat(QImage::Format_RGB32),
        reference.copy(inside).convertToFormat(QImage::Format_RGB32));

    const QString page1 = w.reader->listModel()->data(w.reader->listModel()->index(0)).toString();
    // As large as the page it replaces, so only the content of the file changes.
    QImage red(QImage(page1).size(), QImage::Format_RGB888);
    red.fill(Qt::red);
    QTest::qWait(20); // a file time of its own
    QVERIFY(red.save(page1, "png", 50));
    const QImage changed = list->viewport()->grab().toImage();
    // The viewport starts with the last 200 pixels of page 1, so a point 20 pixels down is on the
    // replaced page. An outdated cache entry would show the old page here.
    QCOMPARE(changed.pixelColor(list->viewport()->width() / 2, 20), QColor(Qt::red));
}

// The teacher's window over a 1920 x 1080 content area: page 1 with the bottom bar, then maximised.
void tst_ZuPdfReader::screenshots()
{
    // ZU_TEST_ARTEFACTS has to be a string literal, because it is joined to the folder name at
    // compile time.
    const QString artefacts = QStringLiteral(ZU_TEST_ARTEFACTS "/ZuDocumentationWidget");
    QVERIFY(QDir().mkpath(artefacts));
    PdfWindow w(fixture(QStringLiteral("pages31.pdf")), QSize(1920, 1080));
    w.content.setStyleSheet(QStringLiteral("background:#3A3F44;"));
    w.content.setAttribute(Qt::WA_StyledBackground);
    // The second argument is the name shown to the user; the label is checked against it below.
    w.reader->setFileInfo(fixture(QStringLiteral("pages31.pdf")), QStringLiteral("Lesson notes.pdf"), QString());
    w.reader->setGeometry((1920 - 842) / 2, (1080 - 523) / 2, 842, 523);
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    w.content.move(0, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.content));
    QVERIFY(loaded.wait(180000));
    // Lets paints that are still queued finish before the picture is taken.
    QTest::qWait(200);

    const QImage normal = w.content.grab().toImage();
    QVERIFY(normal.save(artefacts + QStringLiteral("/pdfwindow.png")));
    QCOMPARE(w.reader->size(), QSize(842, 523));
    QCOMPARE(w.reader->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Lesson notes.pdf"));
    for (const char *name : { "closeBtn", "minBtn", "maxBtn" })
        QVERIFY(button(w.reader, name)->isVisible());

    // Page 1's area against MuPDF's own render scaled to the same width.
    ZuPdfListView *list = w.reader->listView();
    // The picture was taken of the content area, so the list's corner is mapped into that area's
    // coordinates.
    const QRect page(list->mapTo(&w.content, QPoint(0, 0)), QSize(list->width(), list->height()));
    const QString ours = artefacts + QStringLiteral("/pdfwindow-page1.png");
    QVERIFY(normal.copy(page).convertToFormat(QImage::Format_RGB888).save(ours));
    const QString reference = m_work.filePath(QStringLiteral("mutool-page1.png"));
    QVERIFY(pdftest::mutoolRender(fixture(QStringLiteral("pages31.pdf")), 1, reference));
    // Scaled to the list's width with the proportions kept, then cut to the list's height, because
    // the window shows only the upper part of page 1.
    const QImage scaled = QImage(reference)
                              .scaledToWidth(list->width(), Qt::SmoothTransformation)
                              .copy(0, 0, list->width(), list->height())
                              .convertToFormat(QImage::Format_RGB888);
    const QString referenceScaled = m_work.filePath(QStringLiteral("mutool-page1-scaled.png"));
    QVERIFY(scaled.save(referenceScaled));
    // Inside the page's outline and left of the pen board's scroll bar.
    const QRect inside(2, 2, list->width() - 14, list->height() - 4);
    const QString verdict = pdftest::comparePng(ours, referenceScaled, inside);
    qInfo() << "page 1 in the window against mutool:" << verdict;
    QVERIFY2(pdftest::samePicture(verdict, 35.0), qPrintable(verdict)); // another page scores below 20

    QTest::mouseClick(button(w.reader, "maxBtn"), Qt::LeftButton);
    // As in restoreButtons(), the click changes the state and the test then sets the geometry in
    // the manager's place.
    w.reader->setGeometry(0, 0, 1920, 1080);
    QTest::qWait(200);
    const QImage maximised = w.content.grab().toImage();
    QVERIFY(maximised.save(artefacts + QStringLiteral("/pdfwindow-maximised.png")));
    QVERIFY(button(w.reader, "m_maxNormalBtn")->isVisible());
}

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ZuPdfReader)
#include "tst_zupdfreader.moc"
