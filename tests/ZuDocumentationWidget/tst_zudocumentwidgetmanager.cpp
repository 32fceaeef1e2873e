// The document window manager with real PDF and office windows in the room window's content area:
// the document area per video layout, the cascade, stacking by z, the tray and its tiles, window states
// from other members, and the two ways of closing everything. No room is joined: sends go nowhere.

#include "documentminitem.h"
#include "zudocminarea.h"
#include "zudocumentwidget.h"
#include "zudocumentwidgetmanager.h"
#include "zupdfreader.h"

#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QWebEngineProfile>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// Gives each test window an id of its own; a fresh one also serves as the id of a window the
// manager does not hold.
QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

// The room, its content widget and the web profile are made once for the whole run, while init()
// and cleanup() give every test, and every data row, a manager of its own. So z values, cascade
// offsets and kept records start fresh, but a change to the content widget carries over unless
// init() sets it again.
class tst_ZuDocumentWidgetManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void areaPerDir_data();
    void areaPerDir();
    void cascadeRestartsAfterFive();
    void zValues();
    void equalZRaisesOnlyTheLater();
    void dirChangeRefitsMaximisedWindowAndTray();
    void raiseStateShowsAMinimisedWindow();
    void pageStateOnPdfWindowDoesNothing();
    void closingEverything_data();
    void closingEverything();
    void tileHeights_data();
    void tileHeights();
    void removingTiles();
    void tileClickRaisesForTheTeacherOnly_data();
    void tileClickRaisesForTheTeacherOnly();
    void localCloseDropsWindowAndTile();
    void receivedStatesKeptByKind_data();
    void receivedStatesKeptByKind();
    void receivedMovesAndSizes();
    void hiddenOfficeWindowKeepsItsSlot();
    void screenshots();

private:
    ZuPdfReader *pdfWindow(int z = 0, const QSize &size = QSize(800, 500));
    ZuDocumentWidget *officeWindow(int z = 0);
    DocumentMinItem *tile(QWidget *window, const QString &name);
    QWidget *quizWindow(const QSize &size = QSize(800, 500));
    // Raising a widget moves it to the end of its parent's child list, so a larger index means
    // nearer the top. A widget that is not a child of the content gives -1, so compare indexes
    // only after addWidget() has put the window there.
    int stackIndex(QWidget *widget) const { return m_content->children().indexOf(widget); }

    QTemporaryDir m_data;
    // A QPointer because the widget is handed to the room control: it turns null by itself if the
    // widget is deleted from outside the test.
    QPointer<QWidget> m_content;
    QWebEngineProfile *m_profile = nullptr;
    // Built in init() and dropped in cleanup(), so no test may count on windows or records left by
    // the one before.
    std::unique_ptr<ZuDocumentWidgetManager> m_manager;
};

void tst_ZuDocumentWidgetManager::initTestCase()
{
    QVERIFY(m_data.isValid());
    // The PDF windows' picture folders go under the test's own data folder.
    for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        qputenv(name, m_data.path().toUtf8());
    // The folders are redirected above before the room starts, so that what it looks up from here
    // on already lies in the temporary directory.
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("c-1")));
    ZuUIHelper::setVideoItemSize(213, 120); // after the room window, which measures its own
    m_content = new QWidget;
    ZuRoomMainControl::getInstance()->setContent(m_content);
    QCOMPARE(ZuRoomMainControl::getInstance()->contentWidget(), m_content.data());
    // Shared by the office windows of all tests. A profile has to outlive the pages that use it;
    // this one belongs to the test object, while cleanup() closes the windows after each test.
    m_profile = new QWebEngineProfile(this); // off the record
}

// The size is set again each time because tileHeights() and screenshots() change it, and the
// expected positions in the other tests are worked out for 1280 x 720. Role 1 is the teacher;
// tests about a student (role 2) change it themselves.
void tst_ZuDocumentWidgetManager::init()
{
    m_content->setFixedSize(1280, 720);
    m_manager = std::make_unique<ZuDocumentWidgetManager>();
    m_manager->setRole(1);
}

// resetDocWidget() closes the PDF and office windows but leaves quiz windows in the list, so these
// are deleted by hand while the manager can still name them. The last call runs pending
// deleteLater() requests, which otherwise wait for an event loop that the test does not enter
// here.
void tst_ZuDocumentWidgetManager::cleanup()
{
    m_manager->resetDocWidget();
    for (QWidget *window : m_manager->widgetList())
        delete window;
    m_manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ZuDocumentWidgetManager::cleanupTestCase()
{
    ZuRoomMainControl::getInstance()->freeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With z 0 the window counts as new: addWidget() gives it a cascade position and a z. Any other z
// makes it look rebuilt from a record, which keeps its z and is centred. It has no parent until
// the manager puts it into the content.
ZuPdfReader *tst_ZuDocumentWidgetManager::pdfWindow(int z, const QSize &size)
{
    auto *window = new ZuPdfReader;
    window->setRole(1);
    window->setAuthorize(true);
    window->setUuid(newUuid());
    window->resize(size);
    window->setZValue(z);
    return window;
}

ZuDocumentWidget *tst_ZuDocumentWidgetManager::officeWindow(int z)
{
    auto *window = new ZuDocumentWidget(nullptr, m_profile);
    window->setRole(1);
    window->setAuthorize(true);
    window->setUuid(newUuid());
    window->resize(800, 500);
    window->setZValue(z);
    return window;
}

// The tile must know its window before it is added, since minItemOf() looks it up by window. It
// copies the manager's role at this moment, so a test that changes the role has to do so before
// making tiles.
DocumentMinItem *tst_ZuDocumentWidgetManager::tile(QWidget *window, const QString &name)
{
    auto *item = new DocumentMinItem;
    item->setWidget(window);
    item->setFileName(name);
    item->setRole(m_manager->role());
    return item;
}

// A plain widget is enough: the "type" property marks it as a quiz window. The manager places and
// lists such a window but does not close it.
QWidget *tst_ZuDocumentWidgetManager::quizWindow(const QSize &size)
{
    auto *window = new QWidget;
    window->setProperty("type", QStringLiteral("questionWidget"));
    window->resize(size);
    return window;
}

// With the strip on top the height is 720 - 120 - 68 = 532, and an 800 x 500 quiz window is
// centred in that area: x = (1280 - 800) / 2 = 240, y = 120 + (532 - 500) / 2 = 136. In the other
// known layouts the width loses 213 where there is a side strip, but y is centred over the full
// content height: (720 - 500) / 2 = 110, not 76 as the 652 high area would give.
void tst_ZuDocumentWidgetManager::areaPerDir_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QPoint>("tray");
    // A content area of 1280 x 720, video tiles of 213 x 120; the tray starts at (0, 0).
    QTest::newRow("strip on top") << 0 << QSize(1280, 532) << QPoint(0, 120) << QPoint(240, 136) << QPoint(0, 120);
    QTest::newRow("strip on the right") << 1 << QSize(1067, 652) << QPoint(0, 0) << QPoint(133, 110) << QPoint(0, 0);
    QTest::newRow("strip on the left") << 2 << QSize(1067, 652) << QPoint(213, 0) << QPoint(346, 110)
                                       << QPoint(213, 0);
    QTest::newRow("no strip") << 3 << QSize(1280, 652) << QPoint(0, 0) << QPoint(240, 110) << QPoint(0, 0);
    // A layout number outside 0 to 3 gets the size of the strip-on-top area but the origin (0, 0),
    // and the quiz window stays uncentred in the corner.
    QTest::newRow("unknown layout") << 7 << QSize(1280, 532) << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0);
}

void tst_ZuDocumentWidgetManager::areaPerDir()
{
    QFETCH(int, dir);
    QFETCH(QSize, area);
    QFETCH(QPoint, origin);
    QFETCH(QPoint, centre);
    QFETCH(QPoint, tray);
    m_manager->setDir(dir);
    QCOMPARE(m_manager->areaSize(), area);
    QCOMPARE(m_manager->areaOrigin(), origin);
    QCOMPARE(m_manager->minArea()->pos(), tray);
    QCOMPARE(m_manager->minArea()->height(), area.height());
    // The first cascade step is 40 right and 40 down from the area's origin, so it moves with the
    // layout.
    QCOMPARE(m_manager->nextWidgetPos(), origin + QPoint(40, 40));
    // A quiz window is centred, never cascaded.
    QWidget *quiz = quizWindow();
    m_manager->addWidget(quiz, nullptr);
    QCOMPARE(quiz->parentWidget(), m_content.data());
    QCOMPARE(quiz->pos(), centre);
}

void tst_ZuDocumentWidgetManager::cascadeRestartsAfterFive()
{
    // No setDir() here: a new manager already starts with the strip on top, hence the 120.
    const QPoint origin(0, 120);
    const QList<QPoint> expected { { 40, 40 }, { 80, 80 }, { 120, 120 }, { 160, 160 }, { 200, 200 }, { 40, 40 } };
    QString lastUuid;
    // PDF and office windows alternate to show that both kinds draw on one shared offset. The
    // sixth window, at i = 5, lands on the first place again.
    for (int i = 0; i < expected.size(); ++i) {
        QWidget *window = nullptr;
        if (i % 2) {
            ZuDocumentWidget *office = officeWindow();
            lastUuid = office->uuid();
            window = office;
        } else {
            ZuPdfReader *pdf = pdfWindow();
            lastUuid = pdf->uuid();
            window = pdf;
        }
        m_manager->addWidget(window, nullptr);
        QCOMPARE(window->pos(), origin + expected.at(i));
    }
    // Closing does not take an offset back.
    m_manager->setWidgetChangedInfo(3, lastUuid, QString(), 0, false);
    // State 3 closed the sixth window, so five are left. Its offset stays used up: the next place
    // is the second step, (80, 80), not the (40, 40) that has just become free.
    QCOMPARE(m_manager->widgetList().size(), expected.size() - 1);
    QCOMPARE(m_manager->nextWidgetPos(), origin + QPoint(80, 80));
}

void tst_ZuDocumentWidgetManager::zValues()
{
    ZuPdfReader *first = pdfWindow();
    m_manager->addWidget(first, nullptr);
    ZuDocumentWidget *second = officeWindow();
    m_manager->addWidget(second, nullptr);
    // A new window takes the current maximum as its z, and the maximum then goes up by one: 0 for
    // the first, 1 for the second, which leaves the maximum at 2.
    QCOMPARE(first->zValue(), 0);
    QCOMPARE(second->zValue(), 1);
    // Rebuilt from a record with z 5: keeps its centre and its z, and raises the max.
    ZuPdfReader *rebuilt = pdfWindow(5);
    m_manager->addWidget(rebuilt, nullptr);
    QCOMPARE(rebuilt->pos(), QPoint(240, 136));
    QCOMPARE(rebuilt->zValue(), 5);
    QCOMPARE(m_manager->maxZValue(), 5);
    ZuPdfReader *next = pdfWindow();
    m_manager->addWidget(next, nullptr);
    // The rebuilt window lifted the maximum to its own z, 5, without adding one. The next new
    // window therefore shares z 5 with it and only then moves the maximum to 6, so z values are
    // not unique.
    QCOMPARE(next->zValue(), 5);
    QCOMPARE(m_manager->maxZValue(), 6);
    QVERIFY(stackIndex(next) > stackIndex(second));
    QVERIFY(stackIndex(second) > stackIndex(first));
    QVERIFY(stackIndex(m_manager->minArea()) > stackIndex(next)); // the tray stays on top
}

// Restacking raises windows from low z to high, but of several windows with the same z only the
// one added last. The other stays where it was, and everything raised passes above it: the final
// order from the bottom is a, low, b.
void tst_ZuDocumentWidgetManager::equalZRaisesOnlyTheLater()
{
    ZuPdfReader *a = pdfWindow(3);
    ZuPdfReader *b = pdfWindow(3);
    ZuPdfReader *low = pdfWindow(1);
    for (QWidget *window : { static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(low) })
        m_manager->addWidget(window, nullptr);
    // Without this, a would lie below low from the start, and the check could not tell a window
    // left alone from one that was raised first.
    a->raise(); // on top before the restack
    m_manager->updateWidgetZValue();
    QVERIFY(stackIndex(b) > stackIndex(low));
    QVERIFY2(stackIndex(a) < stackIndex(low), "the earlier of two equal z was raised");
}

void tst_ZuDocumentWidgetManager::dirChangeRefitsMaximisedWindowAndTray()
{
    ZuPdfReader *window = pdfWindow();
    m_manager->addWidget(window, tile(window, QStringLiteral("a.pdf")));
    m_manager->setWidgetChangedInfo(1, window->uuid(), QString(), 0, false);
    QVERIFY(window->isMax());
    QCOMPARE(window->geometry(), QRect(0, 120, 1280, 532));
    m_manager->setDir(2);
    // The maximised window follows the new area at once, without another state 1: 1280 - 213 =
    // 1067 wide, starting right of the strip.
    QCOMPARE(window->geometry(), QRect(213, 0, 1067, 652));
    QCOMPARE(m_manager->minArea()->geometry(), QRect(213, 0, 43, 652));
}

// State 2 hides the window and state 6 brings it back. Raising also moves the tile selection from
// b to a, puts the tray back on top and emits docWidgetClick once, but it changes the stacking
// order alone and leaves the z as it was.
void tst_ZuDocumentWidgetManager::raiseStateShowsAMinimisedWindow()
{
    m_manager->setRole(2); // a student follows the teacher's raise
    m_content->window()->show();
    ZuPdfReader *a = pdfWindow();
    ZuDocumentWidget *b = officeWindow();
    m_manager->addWidget(a, tile(a, QStringLiteral("a.pdf")));
    m_manager->addWidget(b, tile(b, QStringLiteral("b.pptx")));
    QVERIFY(m_manager->minItemOf(b)->isSelected());
    m_manager->setWidgetChangedInfo(2, a->uuid(), QString(), 0, false);
    QVERIFY(a->isHidden());
    QSignalSpy clicked(m_manager.get(), &ZuDocumentWidgetManager::docWidgetClick);
    m_manager->setWidgetChangedInfo(6, a->uuid(), QString(), 0, false);
    QVERIFY(!a->isHidden());
    QVERIFY(stackIndex(a) > stackIndex(b));
    QVERIFY(stackIndex(m_manager->minArea()) > stackIndex(a));
    QVERIFY(m_manager->minItemOf(a)->isSelected());
    QVERIFY(!m_manager->minItemOf(b)->isSelected());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(a->zValue(), 0); // no z change
    m_content->window()->hide();
}

void tst_ZuDocumentWidgetManager::pageStateOnPdfWindowDoesNothing()
{
    ZuPdfReader *window = pdfWindow();
    m_manager->addWidget(window, nullptr);
    // Clears the window's own hidden flag, which isHidden() reads even while the room window is
    // not on screen; isVisible() would depend on the parents too.
    window->show();
    const QRect geometry = window->geometry();
    const int index = stackIndex(window);
    // These states concern pages, steps and scrolling in office documents. The window is passed in
    // directly, so it is its kind and not a failed lookup by id that makes them do nothing.
    for (int state : { 4, 5, 7, 9, 10, 11 }) {
        m_manager->setWidgetStatus(window, state, QStringLiteral("{\"page\":2}"), false);
        QCOMPARE(window->geometry(), geometry);
        QVERIFY(!window->isHidden());
        QVERIFY(!window->isMax());
        QCOMPARE(stackIndex(window), index);
        QCOMPARE(m_manager->widgetList().size(), 1);
    }
}

void tst_ZuDocumentWidgetManager::closingEverything_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("reset on joining") << true;
    QTest::newRow("clear at the end") << false;
}

// The two ways differ in what they leave behind. resetDocWidget() deletes the tiles, empties the
// document records and keeps the quiz window in its list; clearWidget() empties the list but
// leaves the tile objects and the document records. Both close the PDF and office windows.
void tst_ZuDocumentWidgetManager::closingEverything()
{
    QFETCH(bool, reset);
    ZuPdfReader *pdf = pdfWindow();
    ZuDocumentWidget *office = officeWindow();
    QPointer<QWidget> quiz = quizWindow();
    QPointer<DocumentMinItem> pdfTile = tile(pdf, QStringLiteral("a.pdf"));
    m_manager->addWidget(pdf, pdfTile);
    m_manager->addWidget(quiz, nullptr);
    m_manager->addWidget(office, tile(office, QStringLiteral("b.docx")));
    // With no room joined nothing goes out, yet the call still stores the document's record, which
    // the last check needs.
    m_manager->sendAddResoucrRpc(0, pdf->uuid(), QString(), QStringLiteral("a.pdf"), 0, 0, 832, 468, 1280, 720, 0,
        QStringLiteral("m"), QString());
    QCOMPARE(m_manager->keptMap(ZuDocumentWidgetManager::KeptMap::DocInfo).size(), 1);
    // Both windows are deleted while the test runs, so their plain pointers must not be used
    // afterwards; the QPointers show that the objects are gone.
    QPointer<QWidget> pdfAlive = pdf;
    QPointer<QWidget> officeAlive = office;
    if (reset)
        m_manager->resetDocWidget();
    else
        m_manager->clearWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pdfAlive.isNull());
    QVERIFY(officeAlive.isNull());
    QVERIFY(!quiz.isNull()); // never the manager's to close
    QCOMPARE(m_manager->widgetList(), reset ? QList<QWidget *> { quiz.data() } : QList<QWidget *> {});
    QCOMPARE(m_manager->minItemCount(), 0);
    QCOMPARE(pdfTile.isNull(), reset); // clearing forgets the tiles without deleting them
    QCOMPARE(m_manager->keptMap(ZuDocumentWidgetManager::KeptMap::DocInfo).isEmpty(), reset);
    // After clearWidget() the manager no longer lists the quiz window, so the loop in cleanup()
    // would not find it.
    delete quiz.data();
}

// The shared heights match (area height - 30) / tile count, rounded down: 502 / 2 = 251 and 502 /
// 3 = 167. A single tile in the 532 area gets 280 instead of 502. That 280 is no upper limit, as
// the 311 area gives its single tile 311 - 30 = 281.
void tst_ZuDocumentWidgetManager::tileHeights_data()
{
    QTest::addColumn<int>("contentHeight");
    QTest::addColumn<QList<int>>("heights"); // of every tile after each add
    // Area height = content height - 68 - 120.
    QTest::newRow("area 532") << 720 << QList<int> { 280, 251, 167 };
    QTest::newRow("area 311") << 499 << QList<int> { 281 };
}

void tst_ZuDocumentWidgetManager::tileHeights()
{
    QFETCH(int, contentHeight);
    QFETCH(QList<int>, heights);
    m_content->setFixedSize(1280, contentHeight);
    m_manager->setDir(0);
    for (int i = 0; i < heights.size(); ++i) {
        ZuPdfReader *window = pdfWindow();
        DocumentMinItem *item = tile(window, QStringLiteral("doc%1.pdf").arg(i));
        m_manager->addWidget(window, item);
        // isVisibleTo() asks whether the tray would show if the content did, so the content need
        // not be on screen.
        QVERIFY(m_manager->minArea()->isVisibleTo(m_content));
        QCOMPARE(item->parentWidget(), m_manager->minArea());
        // Adding a tile resizes the earlier ones as well and moves the selection to the newest.
        // The text area stays 50 shorter than the tile at every height.
        for (DocumentMinItem *each : m_manager->minItemList()) {
            QCOMPARE(each->height(), heights.at(i));
            QCOMPARE(each->isSelected(), each == item);
            QCOMPARE(each->textRect().height(), heights.at(i) - 50);
        }
    }
}

void tst_ZuDocumentWidgetManager::removingTiles()
{
    ZuPdfReader *a = pdfWindow();
    ZuPdfReader *b = pdfWindow();
    m_manager->addWidget(a, tile(a, QStringLiteral("a.pdf")));
    m_manager->addWidget(b, tile(b, QStringLiteral("b.pdf")));
    DocumentMinItem *tileB = m_manager->minItemOf(b);
    m_manager->setWidgetChangedInfo(3, a->uuid(), QString(), 0, false);
    QCOMPARE(m_manager->minItemList(), QList<DocumentMinItem *> { tileB });
    // Removing a tile does not work the heights out again: the remaining one keeps the 251 it had
    // when there were two, not the 280 a single tile gets when it is added.
    QCOMPARE(tileB->height(), 251);
    QVERIFY(m_manager->minArea()->isVisibleTo(m_content));
    m_manager->setWidgetChangedInfo(3, b->uuid(), QString(), 0, false);
    QVERIFY(m_manager->minItemList().isEmpty());
    QVERIFY(!m_manager->minArea()->isVisibleTo(m_content));
}

void tst_ZuDocumentWidgetManager::tileClickRaisesForTheTeacherOnly_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("teacher") << 1;
    QTest::newRow("student") << 2;
}

void tst_ZuDocumentWidgetManager::tileClickRaisesForTheTeacherOnly()
{
    QFETCH(int, role);
    m_manager->setRole(role);
    m_content->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_content->window()));
    ZuPdfReader *a = pdfWindow();
    ZuPdfReader *b = pdfWindow();
    m_manager->addWidget(a, tile(a, QStringLiteral("a.pdf")));
    m_manager->addWidget(b, tile(b, QStringLiteral("b.pdf")));
    QSignalSpy clicked(m_manager.get(), &ZuDocumentWidgetManager::docWidgetClick);
    DocumentMinItem *tileA = m_manager->minItemOf(a);
    QTest::mouseClick(tileA, Qt::LeftButton, Qt::NoModifier, QPoint(20, tileA->height() / 2));
    const bool teacher = role == 1;
    QCOMPARE(clicked.size(), teacher ? 1 : 0);
    QCOMPARE(stackIndex(a) > stackIndex(b), teacher);
    QCOMPARE(tileA->isSelected(), teacher);
    // Adding two windows left the maximum at 2. A teacher's click raises the maximum first and
    // then hands it out, so both become 3; adding a window does it the other way round. A
    // student's click changes nothing, so a keeps 0 and the maximum stays 2.
    QCOMPARE(a->zValue(), teacher ? 3 : 0);
    QCOMPARE(m_manager->maxZValue(), teacher ? 3 : 2);
    m_content->window()->hide();
}

void tst_ZuDocumentWidgetManager::localCloseDropsWindowAndTile()
{
    m_content->window()->show();
    ZuPdfReader *a = pdfWindow();
    ZuPdfReader *b = pdfWindow();
    m_manager->addWidget(a, tile(a, QStringLiteral("a.pdf")));
    m_manager->addWidget(b, tile(b, QStringLiteral("b.pdf")));
    QPointer<ZuPdfReader> closed = a;
    QPointer<DocumentMinItem> closedTile = m_manager->minItemOf(a);
    // Closes the window through its own button, found by object name, instead of through a state
    // sent to the manager.
    QTest::mouseClick(a->findChild<QWidget *>(QStringLiteral("closeBtn")), Qt::LeftButton);
    // The list and the tile count must be right at once, before the pending deletes run; the
    // objects themselves go only with the next call to sendPostedEvents().
    QCOMPARE(m_manager->widgetList(), QList<QWidget *> { b });
    QCOMPARE(m_manager->minItemCount(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());
    QVERIFY(closedTile.isNull());
    m_content->window()->hide();
}

// Records are kept by window id within a map, so two states that share a map replace each other
// for the same window: a window maximised and then set back to normal size leaves just the later
// of the two.
void tst_ZuDocumentWidgetManager::receivedStatesKeptByKind_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("map"); // ZuDocumentWidgetManager::KeptMap, -1: none
    using Map = ZuDocumentWidgetManager::KeptMap;
    QTest::newRow("maximised") << 1 << int(Map::Max);
    QTest::newRow("normal size") << 8 << int(Map::Max);
    QTest::newRow("minimised") << 2 << int(Map::Min);
    QTest::newRow("raised") << 6 << int(Map::Min);
    QTest::newRow("presentation page") << 4 << int(Map::Page);
    QTest::newRow("sheet") << 5 << int(Map::Page);
    QTest::newRow("sheet scroll") << 10 << int(Map::Jump);
    QTest::newRow("step (never sent here)") << 9 << -1;
    QTest::newRow("presentation step") << 7 << -1;
}

// What a teacher applies from the room it also keeps, by kind; a student keeps nothing.
void tst_ZuDocumentWidgetManager::receivedStatesKeptByKind()
{
    QFETCH(int, state);
    QFETCH(int, map);
    using Map = ZuDocumentWidgetManager::KeptMap;
    ZuDocumentWidget *window = officeWindow();
    m_manager->addWidget(window, tile(window, QStringLiteral("deck.pptx")));
    m_manager->setWidgetChangedInfo(state, window->uuid(), QStringLiteral("{\"page\":2}"), 0, false);
    // A state for an unknown id leaves no record, so the map still holds one entry. Moves behave
    // differently, see receivedMovesAndSizes().
    m_manager->setWidgetChangedInfo(state, newUuid(), QStringLiteral("x"), 0, false); // no such window
    for (Map each : { Map::Max, Map::Min, Map::Page, Map::Jump }) {
        const QMap<QString, QJsonObject> kept = m_manager->keptMap(each);
        QCOMPARE(kept.size(), int(each) == map ? 1 : 0);
        if (int(each) == map) {
            // The data string is stored exactly as it came, without being parsed, and the role is
            // the teacher's own.
            QCOMPARE(kept.value(window->uuid()),
                QJsonObject({ { "type", state }, { "boardId", window->uuid() }, { "data", "{\"page\":2}" }, { "z", 0 },
                    { "role", 1 } }));
        }
    }
    ZuDocumentWidgetManager student;
    student.setRole(2);
    ZuDocumentWidget *other = officeWindow();
    student.addWidget(other, nullptr);
    student.setWidgetChangedInfo(state, other->uuid(), QStringLiteral("x"), 0, false);
    for (Map each : { Map::Max, Map::Min, Map::Page, Map::Jump })
        QVERIFY(student.keptMap(each).isEmpty());
    // cleanup() knows only m_manager, so this second manager has to close its window before it
    // goes out of scope.
    student.resetDocWidget();
}

void tst_ZuDocumentWidgetManager::receivedMovesAndSizes()
{
    ZuPdfReader *window = pdfWindow(0, QSize(842, 517));
    m_manager->addWidget(window, nullptr);
    // The sender's content is 640 x 360 and ours 1280 x 720, a factor of 2: (320, 100) becomes
    // (640, 200).
    const QJsonObject move { { "boardId", window->uuid() }, { "x", 320 }, { "y", 100 }, { "pWidth", 640 },
        { "pHeight", 360 }, { "role", 2 } };
    m_manager->setWidgetMoveInfo(move);
    QCOMPARE(window->pos(), QPoint(640, 200)); // scaled from a content area half as wide
    const QJsonObject elsewhere { { "boardId", newUuid() }, { "x", 1 }, { "y", 1 }, { "pWidth", 1280 } };
    m_manager->setWidgetMoveInfo(elsewhere);
    QCOMPARE(window->pos(), QPoint(640, 200));
    const QMap<QString, QJsonObject> moves = m_manager->keptMap(ZuDocumentWidgetManager::KeptMap::Move);
    QCOMPARE(moves.size(), 2); // kept as received, found or not
    QCOMPARE(moves.value(window->uuid()), move);
    // A sender without a content width changes no window, but the teacher keeps what it received.
    const QJsonObject size { { "boardId", window->uuid() }, { "width", 400 }, { "height", 300 }, { "pWidth", 0 },
        { "pHeight", 0 } };
    const QSize before = window->size();
    m_manager->setWidgetScaleInfo(size, false);
    // The sender's width is the divisor when scaling, so with 0 there is no factor to work with
    // and the window keeps its size.
    QCOMPARE(window->size(), before);
    QCOMPARE(m_manager->keptMap(ZuDocumentWidgetManager::KeptMap::Scale).value(window->uuid()), size);
}

// An office window whose page never came hides itself: its tile goes, its slot stays, its records go.
void tst_ZuDocumentWidgetManager::hiddenOfficeWindowKeepsItsSlot()
{
    m_content->window()->show();
    ZuDocumentWidget *office = officeWindow();
    ZuPdfReader *pdf = pdfWindow();
    m_manager->addWidget(office, tile(office, QStringLiteral("deck.pptx")));
    m_manager->addWidget(pdf, tile(pdf, QStringLiteral("a.pdf")));
    for (const QString &uuid : { office->uuid(), pdf->uuid() }) {
        m_manager->sendAddResoucrRpc(0, uuid, QString(), QStringLiteral("n"), 0, 0, 832, 468, 1280, 720, 0,
            QStringLiteral("m"), QString());
    }
    // Emitted by hand in place of a page that fails to load, so the test needs neither a network
    // nor a timeout.
    emit office->sig_hide();
    QVERIFY(m_manager->minItemOf(office)->isHidden());
    QCOMPARE(m_manager->minItemCount(), 2); // still counts toward the limit
    QCOMPARE(m_manager->keptMap(ZuDocumentWidgetManager::KeptMap::DocInfo).keys(), QStringList { pdf->uuid() });
    m_content->window()->hide();
}

// Three cascaded PDF windows and the tray as the room shows them on a 1920 x 1080 screen.
void tst_ZuDocumentWidgetManager::screenshots()
{
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080))
        QSKIP("needs a 1920 x 1080 screen (the _1920x1080 run)");
    // Both ZU_TEST_ARTEFACTS and PDF_FIXTURES must be defined by the build as string literals,
    // since they are joined to the text beside them at compile time.
    const QString artefacts = QStringLiteral(ZU_TEST_ARTEFACTS "/ZuDocumentationWidget");
    QVERIFY(QDir().mkpath(artefacts));
    m_content->setFixedSize(1920, 1080);
    m_content->setStyleSheet(QStringLiteral("background:#3A3F44;"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_manager->setDir(0);
    QWidget *room = m_content->window();
    room->setGeometry(0, 0, 1920, 1080);
    room->show();
    QVERIFY(QTest::qWaitForWindowExposed(room));
    const QString pdf = QStringLiteral(PDF_FIXTURES "/pages31.pdf");
    QList<ZuPdfReader *> windows;
    for (const QString &name : { QStringLiteral("Lesson notes.pdf"), QStringLiteral("Algebra.pdf"),
             QStringLiteral("Reading list.pdf") }) {
        ZuPdfReader *window = pdfWindow(0, QSize(842, 523));
        window->setFileInfo(pdf, name, QString());
        // The spy is set up before the window is shown. wait() counts just the signals that arrive
        // while it runs, so this relies on loading to finish later, from the event loop.
        QSignalSpy loaded(window, &ZuPdfReader::sigLoadfinished);
        m_manager->addWidget(window, tile(window, name));
        window->show();
        QVERIFY(loaded.wait(180000));
        windows << window;
    }
    // Leaves time for the last repaint after loading before the picture is taken.
    QTest::qWait(300);
    const QImage shot = m_content->grab().toImage();
    QVERIFY(shot.save(artefacts + QStringLiteral("/documentmanager.png")));

    // The tray: 43 wide at the area's left edge, under the video strip, above every window.
    ZuDocMinArea *tray = m_manager->minArea();
    QCOMPARE(tray->geometry(), QRect(0, 120, 43, 1080 - 68 - 120));
    const QList<DocumentMinItem *> tiles = m_manager->minItemList();
    QCOMPARE(tiles.size(), 3);
    for (int i = 0; i < tiles.size(); ++i) {
        // A point near the tile's left edge at half height, to hit the background and not the
        // name. The last tile added is the selected one and has the darker colour. Reading the
        // picture at widget coordinates assumes a device pixel ratio of 1.
        const QPoint at = tiles.at(i)->mapTo(m_content, QPoint(6, tiles.at(i)->height() / 2));
        QCOMPARE(shot.pixelColor(at).name(), QString(i == 2 ? "#23273b" : "#2e3249"));
        // the name is drawn in white inside the tile
        const QRect text = tiles.at(i)->textRect().translated(tiles.at(i)->mapTo(m_content, QPoint(0, 0)));
        int white = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x)
                white += shot.pixelColor(x, y).lightness() > 200;
        }
        // The threshold is far below what a drawn name covers, so it tells text from no text
        // without depending on the font.
        QVERIFY2(white > 100, qPrintable(QString::number(white)));
    }
    // Cascaded from the area's origin, the last on top.
    QCOMPARE(windows.at(0)->pos(), QPoint(40, 160));
    QCOMPARE(windows.at(1)->pos(), QPoint(80, 200));
    QCOMPARE(windows.at(2)->pos(), QPoint(120, 240));
    QVERIFY(stackIndex(windows.at(2)) > stackIndex(windows.at(1)));
    room->hide();
}

// Written out instead of using QTEST_MAIN because the environment and the shared OpenGL contexts
// must be set before the application object exists. Chromium refuses to start as root with its
// sandbox on, hence the extra flag for user id 0.
int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("zudocumentwidgetmanager"));
    // Declared after the application, so the test object and the web profile it owns are destroyed
    // first.
    tst_ZuDocumentWidgetManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zudocumentwidgetmanager.moc"
