// The cloud disk facade and its QML view under the X server, against the cloud API stand-in:
// forms and start-up calls, the open-file message, transfers, the on-screen keyboard, and the
// pages driven by mouse and keyboard. Any QML warning fails the test. Screenshots of every page
// land in SHOT_DIR for a person to look at.
#include "ccloudcontrol.h"
#include "cclouddownloadcontroller.h"
#include "cclouddownloadmodel.h"
#include "ccloudfilechooser.h"
#include "ccloudfilecontroller.h"
#include "ccloudfilehandle.h"
#include "ccloudfilemodel.h"
#include "ccloudhistorycontroller.h"
#include "ccloudhistorymodel.h"
#include "ccloudsortmodel.h"
#include "cclouduploadcontroller.h"
#include "cclouduploadmodel.h"
#include "ccloudutil.h"
#include "cloudmessageids.h"
#include "cloudseed.h"
#include "httppeerprocess.h"
#include "quickfixture.h"
#include "transferfixture.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QJsonArray>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace cloudtest;

namespace {

// Upper limit in milliseconds for each wait. The QTRY macros return as soon as their condition
// holds, so a generous value costs time only when a case fails.
constexpr int kBound = 30000;
// These paths are compared with what the peer received, so they start with the same /gateway that
// initTestCase puts into the client host.
const QString kListPath = QStringLiteral("/gateway/basic/uploader/selectFileList");
const QString kUsedPath = QStringLiteral("/gateway/basic/uploader/countCloudDiskSize");
const QString kRenamePath = QStringLiteral("/gateway/basic/uploader/fileRename");
const QString kDownloadPath = QStringLiteral("/gateway/basic/uploader/download");

// The root holds seven rows: two folders, four files and one share; F3 and file 105 lie inside F1.
// showHall waits for that seven. The five file sizes add up to 56649728 bytes, which is 54.03 when
// divided twice by 1024 and matches the "54.0M" quota text expected below. Change the seed and
// both expectations change with it.
QJsonObject viewDisk()
{
    return seedCommand(
        { seedFolder("F1", "课程资料", "0"), seedFolder("F2", "Term 2", "0"), seedFolder("F3", "Week 1", "F1") },
        { seedFile("101", "lesson-plan.docx", "0", 24576), seedFile("102", "slides.pptx", "0", 3145728),
            seedFile("103", "notes.pdf", "0", 1048576), seedFile("104", "intro.mp4", "0", 52428800),
            seedFile("105", "w1.pdf", "F1", 2048) },
        { seedShare(900, "S1", "shared-handout.pdf") });
}

} // namespace

// One peer process and one private home serve the whole run, while init builds a new facade for
// each case and cleanup deletes it. Cases drive the page with mouse and key events or through the
// controllers, then compare the QML items, the models and the requests the peer logged. Replies
// arrive through the event loop, so results that depend on the peer are waited for, not read at
// once.
class tst_CCloudControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formsMakeTheStartUpCalls_data();
    void formsMakeTheStartUpCalls();
    void roomAfterHallKeepsTheView();
    void openFileMessage_data();
    void openFileMessage();
    void transferringFollowsTheQueues();
    void keyboardStartsOnlyAfterTouch();
    void doubleClickEntersFolder();
    void sortButtonCyclesBackToNone();
    void actionsTitleOverTheRowButtons();
    void renameEditing_data();
    void renameEditing();
    void deleteQuestionFollowsSelection_data();
    void deleteQuestionFollowsSelection();
    void badgeCountsTasks_data();
    void badgeCountsTasks();
    void transferRowsFollowTheirStatus();
    void moveDialogAndTip();
    void historyPage();

private:
    void showHall();
    void shoot(QWidget *widget, const QString &name);
    void clickItem(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton);
    void settle(QQuickWidget *view = nullptr);

    // Members are destroyed in reverse order, so the folder outlives the facade and the peer
    // declared after it.
    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<CCloudControl> m_cloud;
    std::unique_ptr<QWidget> m_hall;
    // Borrowed from the facade, which deletes it; cleanup sets it to null before the facade goes.
    QQuickWidget *m_view = nullptr;
    // Handed to CCloudFileChooser by address in initTestCase, so it is a member and lives as long
    // as the test object.
    NoDialogs m_noDialogs;
};

void tst_CCloudControl::initTestCase()
{
    // Comes before anything asks for a cloud folder, because the standard locations are worked out
    // from these variables.
    usePrivateXdg(m_home);
    qputenv("TZ", "Asia/Shanghai");
    // Installed before the first page loads, so that warnings raised while loading are recorded
    // too.
    installQmlWarningRecorder();
    // The widget library's start-up function loads the font aliases the pages name.
    ZuUIHelper::setScreenSize(1300, 740);
    // Checks that the alias resolves to the expected font. With another fallback the text widths
    // would differ, and with them the positions and pictures the cases depend on.
    QCOMPARE(QFontInfo(QFont(QString::fromUtf8("微软雅黑"))).family(), QStringLiteral("WenQuanYi Micro Hei"));
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    // The origin is known only once the peer runs, so this follows start().
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
    CCloudFileChooser::setInstance(&m_noDialogs);
    QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
}

void tst_CCloudControl::init()
{
    QVERIFY(m_peer->reset());
    // The disk is seeded before the facade exists, so whatever it asks for at start-up is answered
    // from this disk.
    QVERIFY(m_peer->command(viewDisk()));
    // The recorder is shared by all cases; clearing it here makes the check in cleanup speak for
    // one case only.
    qmlWarnings().clear();
    // No transfer of an earlier case comes back through the start-up's loadCache.
    QDir(CCloudUtil::getDownloadPath()).removeRecursively();
    QDir(CCloudUtil::getUploadPath()).removeRecursively();
    m_cloud = std::make_unique<CCloudControl>();
}

void tst_CCloudControl::cleanup()
{
    // Checked while the view still exists, so only warnings from the case itself count, not any
    // raised while the page is torn down.
    QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(QLatin1Char('\n'))));
    m_view = nullptr;
    // The hall is the view's parent widget and would delete it as a child, yet the facade deletes
    // it as well. With the facade first, the view leaves its parent's child list and is deleted
    // once.
    m_cloud.reset(); // deletes the view before its hall
    m_hall.reset();
}

void tst_CCloudControl::shoot(QWidget *widget, const QString &name)
{
    // A Quick widget passed in is settled itself. For the plain hall widget it is the view inside
    // it that needs the frame, and with no view there is nothing to wait for.
    if (auto *view = qobject_cast<QQuickWidget *>(widget))
        settle(view);
    else if (m_view)
        settle();
    // grab() on the hall draws its children too, so the picture shows the page in its
    // surroundings.
    QVERIFY(widget->grab().save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
}

// Positioners and lists lay out in the polish before the next frame: let one frame pass before an
// item's position is read.
void tst_CCloudControl::settle(QQuickWidget *view)
{
    // The namespace is spelled out because the bare name would find this member instead. Null
    // stands for the current m_view.
    QVERIFY(cloudtest::settle(view ? view : m_view, kBound));
}

void tst_CCloudControl::clickItem(QQuickItem *item, Qt::MouseButton button)
{
    // A failing QVERIFY leaves only this helper: the case is marked as failed, but its next lines
    // still run.
    QVERIFY(item);
    settle();
    // The centre is worked out after settle(), since a position read before the layout could send
    // the click to the wrong place.
    QTest::mouseClick(m_view, button, Qt::NoModifier, centreOf(item));
}

// The hall form: a 1210 x 698 page inside a 1300 x 740 hall, list loaded.
void tst_CCloudControl::showHall()
{
    m_hall = std::make_unique<QWidget>();
    m_view = showHallForm(m_cloud.get(), m_hall.get());
    QVERIFY(m_view);
    // Seven is the number of root rows in viewDisk, so a case that seeds another disk can't use
    // this helper.
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->fileController()->listModel()->rowCount(), 7, kBound);
}

void tst_CCloudControl::formsMakeTheStartUpCalls_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QSize>("size");
    QTest::newRow("hall") << int(CCloudControl::CloudHall) << QSize(1210, 698);
    QTest::newRow("room") << int(CCloudControl::CloudRoom) << QSize(1280, 720);
}

void tst_CCloudControl::formsMakeTheStartUpCalls()
{
    QFETCH(int, form);
    QFETCH(QSize, size);
    // The constructor makes no view; registerQml does.
    QVERIFY(!m_cloud->quickWidget());
    if (form == CCloudControl::CloudHall) {
        showHall();
    } else {
        // The room form has no hall around it: the view is a window of its own, and its flags are
        // set before it is first shown.
        QVERIFY(m_cloud->registerQml(CCloudControl::CloudRoom));
        m_view = m_cloud->quickWidget();
        m_view->setWindowFlags(Qt::FramelessWindowHint);
        m_view->setAttribute(Qt::WA_TranslucentBackground);
        m_view->resize(size);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        QCOMPARE(m_view->status(), QQuickWidget::Ready);
    }
    QCOMPARE(m_view->size(), size);
    // No case code asks for the list or the used space; both requests must come from showing the
    // form. The row count below then proves that the reply also reached the model.
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->requests(kListPath).isEmpty(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->requests(kUsedPath).isEmpty(), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->fileController()->listModel()->rowCount(), 7, kBound);
    // The controller learns the form from registerQml alone, as nothing here sets the mode.
    QCOMPARE(m_cloud->fileController()->roomMode(), form == CCloudControl::CloudRoom);

    // The hall offers every file operation; the room only browses.
    const bool hall = form == CCloudControl::CloudHall;
    QCOMPARE(isShown(itemIn(m_view, "uploadButton")), hall);
    QCOMPARE(isShown(itemIn(m_view, "quotaLine")), hall);
    QCOMPARE(isShown(itemIn(m_view, "closeButton")), !hall);
    QCOMPARE(isShown(itemIn(m_view, "refreshButton")), true);
    if (hall)
        QTRY_COMPARE_WITH_TIMEOUT(
            itemIn(m_view, "quotaText")->property("text").toString(), QStringLiteral("54.0M/50G"), kBound);
    shoot(hall ? m_hall.get() : m_view, hall ? QStringLiteral("hall-file-page") : QStringLiteral("room-file-page"));
}

void tst_CCloudControl::roomAfterHallKeepsTheView()
{
    QVERIFY(!m_cloud->quickWidget());
    QVERIFY(m_cloud->registerQml(CCloudControl::CloudHall));
    // A QPointer turns null when its widget is deleted, which is what the last check reads; a
    // plain pointer would keep its old value.
    QPointer<QQuickWidget> first = m_cloud->quickWidget();
    QVERIFY(first);
    QVERIFY(m_cloud->isHall());
    // Registering the other form switches isHall() but must keep the same view object, since
    // callers may already hold the pointer.
    QVERIFY(m_cloud->registerQml(CCloudControl::CloudRoom));
    QCOMPARE(m_cloud->quickWidget(), first.data());
    QVERIFY(!m_cloud->isHall());
    QVERIFY(m_cloud->registerQml(CCloudControl::CloudHall));
    QCOMPARE(m_cloud->quickWidget(), first.data());
    m_cloud.reset();
    QVERIFY(!first); // the facade deletes its view
}

void tst_CCloudControl::openFileMessage_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("payload");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("tip");
    // A path inside the private home that no case creates, so the file is certain to be missing.
    const QString missing = m_home.path() + QStringLiteral("/missing.png");
    // An entry short of the three that openFile passes on: the message is dropped, with neither
    // signal nor tip.
    QTest::newRow("two entries") << int(CCloudControl::CloudHall) << QStringList { "u", "/x.pdf" } << false
                                 << QString();
    // The hall passes the path on without looking for the file; the same payload in the room ends
    // in a tip.
    QTest::newRow("hall, three entries") << int(CCloudControl::CloudHall) << QStringList { "u", missing, "m" } << true
                                         << QString();
    QTest::newRow("room, missing picture")
        << int(CCloudControl::CloudRoom) << QStringList { "u", missing, "m" } << false << QString::fromUtf8("打开失败");
    // This file is missing as well, yet the signal is expected: in the room it is the picture that
    // is checked for, not the pdf.
    QTest::newRow("room, pdf not checked")
        << int(CCloudControl::CloudRoom) << QStringList { "u", "/none.pdf", "m" } << true << QString();
}

void tst_CCloudControl::openFileMessage()
{
    QFETCH(int, form);
    QFETCH(QStringList, payload);
    QFETCH(bool, opened);
    QFETCH(QString, tip);
    QVERIFY(m_cloud->registerQml(CCloudControl::CloudType(form)));
    m_view = m_cloud->quickWidget();
    QSignalSpy openFile(m_cloud.get(), &CCloudControl::openFile);
    QSignalSpy tips(m_cloud->fileController(), &CCloudControllerI::errorString);
    QVERIFY(CloudDispatcher::PostLfMessageAsync(DEF_CLOUD_OPEN_FILE, payload));
    QCOMPARE(openFile.count(), 0); // queued
    // The condition reads as (opened || tip) ? 1 : 0, so either signal ends the wait. For "two
    // entries" the target is 0 and holds at once, which is why the pending events are run next,
    // before the counts are compared.
    QTRY_COMPARE_WITH_TIMEOUT(openFile.count() + tips.count(), opened || !tip.isEmpty() ? 1 : 0, kBound);
    QCoreApplication::processEvents();
    // Counted separately from the tips, because the sum above can't tell which of the two signals
    // came.
    QCOMPARE(openFile.count(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(openFile.first(), (QList<QVariant> { payload.at(0), payload.at(1), payload.at(2) }));
    QCOMPARE(tips.count(), tip.isEmpty() ? 0 : 1);
    if (!tip.isEmpty())
        QCOMPARE(tips.first().at(0).toString(), tip);
}

void tst_CCloudControl::transferringFollowsTheQueues()
{
    QVERIFY(!m_cloud->transferring());
    // Replaces the disk from init with one that holds a single file.
    QVERIFY(m_peer->command(seedCommand({}, { seedFile("701", "held.bin", "0", 2000000, 5) })));
    const QString held = kDownloadPath + QStringLiteral("?id=701");
    // The peer keeps this reply back until the "release" below, so the download can't finish while
    // transferring() is being read.
    QVERIFY(m_peer->set(held, { { "hold", 5 } }));
    m_cloud->fileController()->downloadFile(QString(), QString()); // nothing chosen: nothing queued
    QVERIFY(!m_cloud->transferring());

    // The controller still has the old list. The download is asked for by id alone, so the new
    // list has to arrive before 701 can be found.
    m_cloud->fileController()->getCloudFile();
    // A list reply of an earlier case may come first: wait for this disk.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_cloud->fileController()->fileModel()->fileById(QStringLiteral("701")).fileId().isEmpty(), kBound);
    m_cloud->fileController()->downloadFile(QStringLiteral("701"), m_home.path());
    // Once the request has reached the peer, the task is really running and not just queued.
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->requests(held).isEmpty(), kBound);
    QVERIFY(m_cloud->transferring());
    // Paused while the reply is still held, so transferring() has to fall because of the pause and
    // not because the file came through.
    m_cloud->pauseAll();
    QVERIFY(m_peer->command({ { "cmd", "release" }, { "path", held } }));
    QTRY_VERIFY_WITH_TIMEOUT(!m_cloud->transferring(), kBound);
}

void tst_CCloudControl::keyboardStartsOnlyAfterTouch()
{
    // A stand-in "onboard" first on PATH records its process id and waits to be ended.
    const QString bin = m_home.path() + QStringLiteral("/bin");
    const QString marker = m_home.path() + QStringLiteral("/onboard.pid");
    QVERIFY(QDir().mkpath(bin));
    // The id is written to a .tmp file and then renamed, so the marker never exists without its
    // content. exec keeps the shell's process id for sleep, which makes the recorded id the one of
    // the process that has to end.
    QVERIFY(writeAll(bin + QStringLiteral("/onboard"),
        QStringLiteral("#!/bin/sh\necho $$ > '%1.tmp' && mv '%1.tmp' '%1'\nexec sleep 600\n").arg(marker).toUtf8()));
    // Read permission is needed besides execute, because the shell opens the script as a file.
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/onboard"), QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    // The old value stays behind the new folder, since the script itself still needs mv and sleep.
    qputenv("PATH", bin.toUtf8() + ':' + oldPath);

    // showInput before any touch must do nothing, and the later setTouch must not make up for it
    // by starting the keyboard on its own.
    m_cloud->showInput();
    m_cloud->hideInput();
    m_cloud->setTouch(true);
    QCoreApplication::processEvents();
    QVERIFY(!QFileInfo::exists(marker)); // no touch seen before: nothing started
    m_cloud->showInput();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), kBound);
    const QString proc = QStringLiteral("/proc/") + QString::fromLatin1(readAll(marker).trimmed());
    QVERIFY(QFileInfo::exists(proc));
    m_cloud->hideInput();
    // An ended process keeps its /proc entry until its parent has collected it, so this waits for
    // both the end and the clean-up.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(proc), kBound);
    qputenv("PATH", oldPath);
}

void tst_CCloudControl::doubleClickEntersFolder()
{
    showHall();
    // Rows carry the object name "row_" plus the file name, so a row is found by what it shows and
    // not by its position.
    QQuickItem *row = itemIn(m_view, QString::fromUtf8("row_课程资料"));
    QVERIFY(row);
    QTest::mouseDClick(m_view, Qt::LeftButton, Qt::NoModifier, centreOf(row));
    // node() is the id of the open folder: F1 after the double click, "0" for the root after going
    // back.
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->fileController()->node(), QStringLiteral("F1"), kBound);
    // The node can change before the folder's list has arrived; the row of file 105 shows that its
    // content is on the page.
    QTRY_VERIFY_WITH_TIMEOUT(itemIn(m_view, QStringLiteral("row_w1.pdf")), kBound);
    // pageCtr() is a set of flags, so one bit is tested. Inside a folder there is a place to go
    // back to.
    QVERIFY(m_cloud->fileController()->pageCtr() & CCloudControllerI::CTR_LEFT);
    clickItem(itemIn(m_view, QStringLiteral("pathBack")));
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->fileController()->node(), QStringLiteral("0"), kBound);
}

void tst_CCloudControl::sortButtonCyclesBackToNone()
{
    showHall();
    const CCloudSortModel *list = m_cloud->fileController()->listModel();
    // Reads the names from the sort model on every call, so each result is a snapshot of the order
    // shown at that moment.
    auto order = [list] {
        QStringList names;
        for (int row = 0; row < list->rowCount(); ++row)
            names << list->index(row, 0).data(CCloudFileModel::NameRole).toString();
        return names;
    };
    const QStringList unsorted = order();
    // The header button's object name ends in the enum value, so the number follows SORT_NAME if
    // the enum changes.
    QQuickItem *sortByName = itemIn(m_view, QStringLiteral("sort_%1").arg(int(CCloudControllerI::SORT_NAME)));
    // Three clicks take the button's index through 1, 2 and back to 0.
    clickItem(sortByName);
    QCOMPARE(sortByName->property("index").toInt(), 1);
    const QStringList once = order();
    clickItem(sortByName);
    QCOMPARE(sortByName->property("index").toInt(), 2);
    const QStringList twice = order();
    QVERIFY(once != twice);
    // Row 0 is the share, which stays on top in both directions. If the first click gives share,
    // A, B, the second has to give share, B, A, so rows 1 and 2 of one order are rows 2 and 1 of
    // the other.
    QCOMPARE(once.mid(1, 2), (QStringList { twice.at(2), twice.at(1) })); // two folders after the share
    clickItem(sortByName);
    QCOMPARE(sortByName->property("index").toInt(), 0);
    QCOMPARE(order(), unsorted); // (SORT_NONE, true) is the order before any sort
}

// The actions column's title is drawn centred over the row buttons it names, as the page shows it.
void tst_CCloudControl::actionsTitleOverTheRowButtons()
{
    showHall();
    settle();
    QQuickItem *title = itemIn(m_view, QStringLiteral("actionsTitle"));
    QQuickItem *row = itemIn(m_view, QStringLiteral("row_notes.pdf"));
    QVERIFY(title && row);
    QQuickItem *download = findItem(row, QStringLiteral("download"));
    QQuickItem *rename = findItem(row, QStringLiteral("rename"));
    QVERIFY(download && rename);
    // The middle between the left edge of the first button and the right edge of the last: edges
    // at 900 and 1000 give 950. Both are scene positions, as the buttons and the title have
    // different parents.
    const qreal buttons
        = (download->mapToScene(QPointF(0, 0)).x() + rename->mapToScene(QPointF(rename->width(), 0)).x()) / 2;
    // The title's ink: the columns of its band lighter than the header, looked for well beyond its item.
    const QImage page = m_view->grabFramebuffer();
    // toAlignedRect rounds outwards, so no partly covered row or column is lost.
    const QRect band = title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).toAlignedRect();
    int first = -1, last = -1;
    // Looks 60 pixels past either side, cut to the picture, so a title drawn outside its item is
    // measured where it really is.
    for (int x = qMax(0, band.left() - 60); x < qMin(page.width(), band.right() + 60); ++x) {
        for (int y = qMax(0, band.top()); y <= qMin(page.height() - 1, band.bottom()); ++y) {
            // One pixel above grey 120 of 255 is enough for a column to count, so the rest of it
            // is skipped. x only grows, so first keeps the leftmost such column and last ends on
            // the rightmost.
            if (qGray(page.pixel(x, y)) > 120) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    QVERIFY(first >= 0);
    const qreal ink = (first + last) / 2.0;
    // Four pixels of play allow for uneven letter edges and rounding: ink from 920 to 976 has its
    // middle at 948 and passes against buttons centred at 950.
    QVERIFY2(qAbs(ink - buttons) <= 4,
        qPrintable(QStringLiteral("title drawn over x %1..%2, buttons centred at %3").arg(first).arg(last).arg(buttons)));
}

void tst_CCloudControl::renameEditing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: no request
    // Only the refused key is lost, not the whole entry: typing a, /, b leaves "ab", and the
    // extension is put back for the request.
    QTest::newRow("slash refused, rest renamed") << "a/b"
                                                 << "ab.pdf";
    // An empty typed text means that Return is pressed with the name untouched.
    QTest::newRow("unchanged sends nothing") << "" << QString();
    QTest::newRow("space refused") << "x y"
                                   << "xy.pdf";
}

void tst_CCloudControl::renameEditing()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    showHall();
    QQuickItem *rowItem = itemIn(m_view, QStringLiteral("row_notes.pdf"));
    QVERIFY(rowItem);
    QSignalSpy renamed(CCloudFileHandle::getInstance(), &CCloudFileHandle::changeFileNameResult);
    // Later checks compare with this count, so they hold whatever the peer has logged before.
    const int renamesBefore = m_peer->requests(kRenamePath).size();
    clickItem(findItem(rowItem, QStringLiteral("rename")));
    QQuickItem *editor = findItem(rowItem, QStringLiteral("nameEditor"));
    // Key events sent to the view go to the item with the focus, so typing has to wait for it and
    // not just for the editor to appear.
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible() && editor->hasActiveFocus(), kBound);
    // The editor offers the name without its extension, which the user therefore can't change
    // here.
    QCOMPARE(editor->property("text").toString(), QStringLiteral("notes"));
    if (!typed.isEmpty()) {
        // Selects the old name, so that the first typed key replaces it.
        QTest::keyClick(m_view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m_view, typed);
        // Checked before Return, which shows that the editor itself refuses the characters and not
        // some later step.
        QCOMPARE(editor->property("text").toString() + QStringLiteral(".pdf"), sent);
    }
    QTest::keyClick(m_view, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isVisible(), kBound); // editing ends either way
    if (sent.isEmpty()) {
        // Lets pending events run first, so that a request about to go out has its chance before
        // the count is compared.
        QCoreApplication::processEvents();
        QCOMPARE(m_peer->requests(kRenamePath).size(), renamesBefore);
        return;
    }
    QVERIFY(renamed.wait(kBound));
    QVERIFY(renamed.first().at(0).toBool());
    const QList<QJsonObject> requests = m_peer->requests(kRenamePath);
    // Exactly one more: Return and the loss of focus that follows must not both send the rename.
    QCOMPARE(requests.size(), renamesBefore + 1);
    QVERIFY(requests.last().value("body").toString().contains(sent));
    // The row is looked up under its new name, so the list must have taken the change over, not
    // only the peer.
    QTRY_VERIFY_WITH_TIMEOUT(itemIn(m_view, QStringLiteral("row_") + sent), kBound);
}

void tst_CCloudControl::deleteQuestionFollowsSelection_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("question");
    // The wording depends on the kinds chosen, not on how many there are; this row mixes both, the
    // next two have one kind each.
    QTest::newRow("two folders and a file")
        << QStringList { "F1", "F2", "101" } << QString::fromUtf8("确认删除已选文件和文件夹？");
    QTest::newRow("folders only") << QStringList { "F1", "F2" } << QString::fromUtf8("确认删除已选文件夹？");
    QTest::newRow("files only") << QStringList { "101", "103" } << QString::fromUtf8("确认删除已选文件？");
}

void tst_CCloudControl::deleteQuestionFollowsSelection()
{
    QFETCH(QStringList, checked);
    QFETCH(QString, question);
    showHall();
    QQuickItem *deleteButton = itemIn(m_view, QStringLiteral("deleteButton"));
    // With nothing checked the button is off, so the wait below shows that checking turned it on.
    QVERIFY(!deleteButton->isEnabled());
    const CCloudSortModel *list = m_cloud->fileController()->listModel();
    // checkFile takes a row, and the row of an entry depends on the sorting, so each id is looked
    // up in the list as shown.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (checked.contains(list->index(row, 0).data(CCloudFileModel::IdRole).toString()))
            m_cloud->fileController()->checkFile(row, true);
    }
    QTRY_VERIFY_WITH_TIMEOUT(deleteButton->isEnabled(), kBound);
    clickItem(deleteButton);
    QObject *box = findObject(m_view, QStringLiteral("messageBox"));
    QTRY_VERIFY_WITH_TIMEOUT(box->property("visible").toBool(), kBound);
    QCOMPARE(box->property("contentText").toString(), question);
    // The box is shared by several questions; its type records which action a confirmation would
    // run.
    QCOMPARE(box->property("type").toInt(), int(CCloudControllerI::DELETE_FILES));
    // One picture is enough, so only the first data row takes it.
    if (QTest::currentDataTag() == QByteArrayLiteral("two folders and a file"))
        shoot(m_hall.get(), QStringLiteral("confirm-box"));
    // "取消" (left) only closes.
    auto *boxItem = box->property("contentItem").value<QQuickItem *>();
    QQuickItem *cancel = findItem(boxItem, QStringLiteral("btn2"));
    QQuickItem *confirm = findItem(boxItem, QStringLiteral("btn1"));
    QVERIFY(cancel && confirm);
    QVERIFY(centreOf(cancel).x() < centreOf(confirm).x());
    clickItem(cancel);
    QTRY_VERIFY_WITH_TIMEOUT(!box->property("visible").toBool(), kBound);
}

void tst_CCloudControl::badgeCountsTasks_data()
{
    QTest::addColumn<int>("uploads");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<QString>("text"); // empty: hidden
    QTest::newRow("no task") << 0 << 0 << QString();
    QTest::newRow("nine") << 4 << 5 << "9";
    // The limit from both sides: 50 + 49 = 99 is still written out, 60 + 40 = 100 becomes "99+".
    QTest::newRow("ninety-nine") << 50 << 49 << "99";
    QTest::newRow("a hundred") << 60 << 40 << "99+";
}

void tst_CCloudControl::badgeCountsTasks()
{
    QFETCH(int, uploads);
    QFETCH(int, downloads);
    QFETCH(QString, text);
    showHall();
    // The counts are set straight on the models, so no transfer has to run to reach a hundred.
    m_cloud->uploadController()->model()->setTaskCount(uploads);
    m_cloud->downloadController()->model()->setTaskCount(downloads);
    QQuickItem *badge = itemIn(m_view, QStringLiteral("transferBadge"));
    QVERIFY(badge);
    QTRY_COMPARE_WITH_TIMEOUT(badge->isVisible(), !text.isEmpty(), kBound);
    if (text.isEmpty())
        return;
    QQuickItem *label = badge->childItems().value(0);
    QCOMPARE(label->property("text").toString(), text);
    // The badge has to grow with its text; "99+" would spill over a width made for one digit.
    QVERIFY(badge->width() >= label->property("contentWidth").toReal());
}

void tst_CCloudControl::transferRowsFollowTheirStatus()
{
    // Five files replace the disk from init, one for each row state wanted in the popup.
    QVERIFY(m_peer->command(seedCommand({},
        { seedFile("801", "broken.pptx", "0", 300000, 1), seedFile("802", "running-1.pdf", "0", 2000000, 2),
            seedFile("803", "running-2.docx", "0", 2000000, 3), seedFile("804", "running-3.mp4", "0", 2000000, 4),
            seedFile("805", "waiting.xlsx", "0", 2000000, 5) })));
    // A 206 cut by a TCP reset fails the task.
    QVERIFY(m_peer->set(kDownloadPath + QStringLiteral("?id=801"),
        { { "fault", "reset" }, { "resetAfter", 1000 }, { "faultTimes", 1 } }));
    // Held replies keep these downloads from finishing, which makes the row states stable enough
    // to compare and photograph.
    for (const char *id : { "802", "803", "804", "805" })
        QVERIFY(m_peer->set(kDownloadPath + QStringLiteral("?id=") + QLatin1String(id), { { "hold", 5 } }));
    // Built by hand because showHall waits for seven rows and this disk has five.
    m_hall = std::make_unique<QWidget>();
    m_hall->setStyleSheet(QStringLiteral("background: #0B1A33;"));
    m_hall->resize(1300, 740);
    QVERIFY(m_cloud->registerQml(CCloudControl::CloudHall));
    m_view = m_cloud->quickWidget();
    m_view->setParent(m_hall.get());
    m_view->setGeometry(90, 42, 1210, 698);
    m_hall->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_hall.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->fileController()->listModel()->rowCount(), 5, kBound);
    const QString folder = m_home.path() + QStringLiteral("/transfers");
    QVERIFY(QDir().mkpath(folder));
    // The order matters: 801, 802 and 803 take the three slots, 804 moves up when 801 fails, and
    // 805 is left waiting.
    for (const char *id : { "801", "802", "803", "804", "805" })
        m_cloud->fileController()->downloadFile(QLatin1String(id), folder);
    // The failed task gives its slot to the first waiting one (on the queue's next step): three run, one waits.
    // (The peer's own wait would block the event loop that runs the queue.)
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->requests(kDownloadPath + QStringLiteral("?id=804")).isEmpty(), kBound);

    clickItem(itemIn(m_view, QStringLiteral("transferButton")));
    QObject *popup = findObject(m_view, QStringLiteral("transferPopup"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), kBound);
    clickItem(itemIn(m_view, QStringLiteral("downloadTab")));
    QQuickItem *page = itemIn(m_view, QStringLiteral("downloadPage"));
    QTRY_VERIFY_WITH_TIMEOUT(isShown(page), kBound);

    // The look expected for one row. A null image means the picture is not compared, as the failed
    // row hides its control button.
    struct Expect
    {
        const char *name;
        bool progress;
        bool control;
        bool retry;
        const char *image;
    };
    const Expect rows[] = {
        { "broken.pptx", false, false, true, nullptr },
        { "running-1.pdf", true, true, false, "qrc:/image/btn/icon_pause.svg" },
        { "running-2.docx", true, true, false, "qrc:/image/btn/icon_pause.svg" },
        { "running-3.mp4", true, true, false, "qrc:/image/btn/icon_pause.svg" },
        { "waiting.xlsx", false, true, false, "qrc:/image/btn/icon_start.svg" },
    };
    for (const Expect &expect : rows) {
        QQuickItem *row = nullptr; // delegates come with the list's next polish
        QTRY_VERIFY_WITH_TIMEOUT((row = findItem(page, QStringLiteral("task_") + QLatin1String(expect.name))), kBound);
        // The progress bar and the message share the place, so exactly one of them is visible. All
        // parts are read in one go and the whole is retried, because a row may still be changing
        // its state.
        auto matches = [row, &expect] {
            return findItem(row, QStringLiteral("progress"))->isVisible() == expect.progress
                && findItem(row, QStringLiteral("message"))->isVisible() == !expect.progress
                && findItem(row, QStringLiteral("control"))->isVisible() == expect.control
                && findItem(row, QStringLiteral("retry"))->isVisible() == expect.retry
                && (!expect.image
                    || findItem(row, QStringLiteral("control"))->property("imageNormal").toString()
                        == QLatin1String(expect.image));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(matches(), expect.name, kBound);
    }
    QQuickItem *broken = findItem(page, QStringLiteral("task_broken.pptx"));
    // The failed row is told apart by its red message, besides its retry button.
    QCOMPARE(findItem(broken, "message")->property("color").value<QColor>(), QColor("#D22525"));
    QCOMPARE(findItem(findItem(page, QStringLiteral("task_waiting.xlsx")), "message")->property("text").toString(),
        QString::fromUtf8("等待下载"));
    QTRY_COMPARE_WITH_TIMEOUT(findItem(page, "pauseAll")->isEnabled(), true, kBound);
    // Off although one task failed and one waits: neither of them is a paused task that could be
    // started again.
    QTRY_COMPARE_WITH_TIMEOUT(findItem(page, "startAll")->isEnabled(), false, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(itemIn(m_view, "downloadTabBadge")->isVisible(), true, kBound);
    shoot(m_hall.get(), QStringLiteral("transfer-popup"));

    // A pause turns the running row's button to the start picture; the retry of the failed one runs.
    clickItem(findItem(findItem(page, QStringLiteral("task_running-1.pdf")), "control"));
    QTRY_COMPARE_WITH_TIMEOUT(
        findItem(findItem(page, QStringLiteral("task_running-1.pdf")), "control")->property("imageNormal").toString(),
        QStringLiteral("qrc:/image/btn/icon_start.svg"), kBound);
    clickItem(findItem(broken, "retry"));
    broken = nullptr; // a finished retry takes its row away
    QTRY_VERIFY_WITH_TIMEOUT(
        [page] {
            // Both outcomes count as a retry that runs: the row is gone because the file is
            // complete, or it is still there without its retry button.
            QQuickItem *row = findItem(page, QStringLiteral("task_broken.pptx"));
            return !row || !findItem(row, QStringLiteral("retry"))->isVisible();
        }(),
        kBound);
    // Pausing comes before the release, so the freed replies don't set the remaining downloads
    // going again while the case ends.
    m_cloud->pauseAll();
    for (const char *id : { "802", "803", "804", "805" })
        QVERIFY(m_peer->command(
            { { "cmd", "release" }, { "path", kDownloadPath + QStringLiteral("?id=") + QLatin1String(id) } }));
}

void tst_CCloudControl::moveDialogAndTip()
{
    showHall();
    const CCloudSortModel *list = m_cloud->fileController()->listModel();
    for (int row = 0; row < list->rowCount(); ++row) {
        const QString id = list->index(row, 0).data(CCloudFileModel::IdRole).toString();
        // One folder and one file, so the move is tried with a mixed selection.
        if (id == QLatin1String("F2") || id == QLatin1String("103"))
            m_cloud->fileController()->checkFile(row, true);
    }
    QQuickItem *moveButton = itemIn(m_view, QStringLiteral("moveButton"));
    QTRY_VERIFY_WITH_TIMEOUT(moveButton->isEnabled(), kBound);
    clickItem(moveButton);
    QObject *catalog = findObject(m_view, QStringLiteral("folderCatalog"));
    QTRY_VERIFY_WITH_TIMEOUT(catalog->property("opened").toBool(), kBound);
    // The dialog's size is fixed by the page and compared in full, independent of the hall around
    // it.
    QCOMPARE(catalog->property("width").toInt(), 610);
    QCOMPARE(catalog->property("height").toInt(), 450);
    QVERIFY(!itemIn(m_view, QStringLiteral("catalogConfirm"))->isEnabled()); // until a node is chosen
    QVERIFY(!itemIn(m_view, QStringLiteral("catalogNewFolder"))->isEnabled());
    shoot(m_hall.get(), QStringLiteral("move-dialog"));
    clickItem(itemIn(m_view, QStringLiteral("catalogClose")));
    QTRY_VERIFY_WITH_TIMEOUT(!catalog->property("visible").toBool(), kBound);

    // A failure reaches the tip.
    emit m_cloud->fileController()->errorString(QString::fromUtf8("移动的内容已存在该目录"));
    QObject *tip = findObject(m_view, QStringLiteral("errorTip"));
    QTRY_VERIFY_WITH_TIMEOUT(tip->property("opened").toBool(), kBound);
    QCOMPARE(tip->property("width").toInt(), 240);
    QCOMPARE(tip->property("height").toInt(), 80);
    // The tip counts as opened before it is fully drawn; waiting for the opacity keeps a
    // half-faded tip out of the picture.
    QTRY_VERIFY_WITH_TIMEOUT(tip->property("opacity").toReal() > 0.99, kBound);
    shoot(m_hall.get(), QStringLiteral("tip"));
    QTRY_VERIFY_WITH_TIMEOUT(!tip->property("visible").toBool(), kBound); // it closes by itself
}

void tst_CCloudControl::historyPage()
{
    // Loaded alone instead of through the hall. Being local, the page is gone before cleanup
    // deletes the facade whose objects its context names.
    QQuickWidget page;
    QQmlContext *context = page.rootContext();
    // The names are set before setSource, because the page's bindings look them up while loading
    // and a missing one would raise a QML warning.
    context->setContextProperty(QStringLiteral("cloudMainCtr"), m_cloud.get());
    context->setContextProperty(QStringLiteral("cloudHistoryCtr"), m_cloud->historyController());
    context->setContextProperty(QStringLiteral("cloudHistoryModel"), m_cloud->historyController()->model());
    page.setResizeMode(QQuickWidget::SizeRootObjectToView);
    page.setSource(QUrl(QStringLiteral("qrc:/qml/transfer/FileHistory.qml")));
    QCOMPARE(page.status(), QQuickWidget::Ready);
    const QVariantMap records[] = {
        { { "type", 0 }, { "fileName", QString::fromUtf8("第一课.pptx") }, { "fileMd5", QString(32, QLatin1Char('a')) },
            { "filePath", "/tmp/a.pptx" }, { "fileTime", "2024-03-02 08:00" }, { "fileSize", 3145728 } },
        { { "type", 1 }, { "fileName", "homework.pdf" }, { "fileMd5", QString(32, QLatin1Char('b')) },
            { "filePath", "/tmp/b.pdf" }, { "fileTime", "2024-03-02 09:30" }, { "fileSize", 24576 } },
    };
    for (const QVariantMap &record : records)
        QVERIFY(CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, record));
    page.resize(1000, 541);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(findItem(page.rootObject(), QStringLiteral("history_homework.pdf")), kBound);
    shoot(&page, QStringLiteral("history-page"));
    // The button depends on there being records, so it turns on only after the messages have
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT(findItem(page.rootObject(), QStringLiteral("clearHistory"))->isEnabled(), kBound);
}

QTEST_MAIN(tst_CCloudControl)
#include "tst_ccloudcontrol.moc"
