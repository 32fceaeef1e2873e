// The office window against the platform stand-in's preview test page in Qt WebEngine: reports reach
// the window through "zu", records reach the page as page function calls with data arguments, and the
// window's frame (kinds, label, maximised buttons) as a user sees it.

#include "platformpeer.h"
#include "zudocumentcallback.h"
#include "zudocumentwidget.h"

#include <zubroadbrushobject.h>
#include <zugraphicsview.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using Window = std::unique_ptr<ZuDocumentWidget>;

// Builds an array with one entry in the shape the page keeps in window.zuCalls, {"fn": name,
// "args": [...]}. It is an array rather than an object so that expected sequences can be joined
// with + below; a test that compares a single call takes first() of it.
QJsonArray call(const QString &fn, const QJsonArray &args = {})
{
    return QJsonArray { QJsonObject { { QStringLiteral("fn"), fn }, { QStringLiteral("args"), args } } };
}

// Arrays compared as their JSON text, so that a failure shows both.
QString json(const QJsonArray &array) { return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)); }

// Joins two call lists into one flat list. QJsonArray's own + takes a QJsonValue and would append
// the right-hand array as one nested element; this overload matches both operands exactly and is
// therefore chosen. The left operand is a copy, so the caller's array stays as it was.
QJsonArray operator+(QJsonArray a, const QJsonArray &b)
{
    for (const QJsonValue &v : b)
        a.append(v);
    return a;
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data first
// to fill the rows of its namesake. The platform peer, the web profile and the content widget are
// shared by all tests, while each test makes its own windows and drops them at the end of its
// scope, before the shared parent goes.
class TestZuDocumentWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void kindBySuffix_data();
    void kindBySuffix();
    void reportsConvertToText_data();
    void reportsConvertToText();
    void fileNameLabelWidth();
    void receivedPlacement_data();
    void receivedPlacement();
    void presentationLoadAndFollow();
    void memberAsksTheTeacherToTurn();
    void teacherDragsByTheBottomBar();
    void spreadsheetOnBothSides();
    void sheetZoomedOnce();
    void pendingRecordsAppliedAfterLoad();
    void withdrawalMasksThePage();
    void closeBeforeLoad();
    void noLoadWithinTheTimeOut_data();
    void noLoadWithinTheTimeOut();
    void refusedAddresses();
    void screenshots();

private:
    // autoSend false: the test sends the reports (sendReports); delayMs: the page sends them that much later.
    QString pageUrl(const QString &kind, const QString &reports, bool autoSend = true, int delayMs = 0) const
    {
        // The reports value holds reports separated by semicolons, each made of eight fields
        // separated by commas. An empty value gives a page that has nothing to report.
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("kind"), kind);
        query.addQueryItem(QStringLiteral("reports"), reports);
        if (!autoSend)
            query.addQueryItem(QStringLiteral("auto"), QStringLiteral("0"));
        if (delayMs > 0)
            query.addQueryItem(QStringLiteral("delay"), QString::number(delayMs));
        // The address lies on the peer's own domain, because the window refuses a foreign one (see
        // refusedAddresses). Full encoding keeps the field text from being read as part of the
        // query's own syntax.
        return m_peer.domain() + QStringLiteral("/oss/preview.html?") + query.toString(QUrl::FullyEncoded);
    }
    // Role 1 is the teacher and role 2 a member throughout these tests. The 842 x 523 set here is
    // also the size receivedPlacement expects to find untouched when a placement is ignored.
    Window makeWindow(int role, bool authorized, ZuDocumentWidget::Timings timings = {})
    {
        Window window = std::make_unique<ZuDocumentWidget>(m_content.get(), m_profile);
        // Set before any load, so that a shortened load timeout is already in force when the page
        // starts.
        window->setTimings(timings);
        window->setRole(role);
        window->setAuthorize(authorized);
        window->resize(842, 523);
        window->setSize(QSize(842, 517));
        window->setUuid(QStringLiteral("0f8b7a52-7d3e-4d53-9d43-0d1c2e3f4a5b"));
        window->show();
        return window;
    }
    // Loads the page and waits until its script reached "zu" (and sent what it sends by itself).
    bool load(ZuDocumentWidget *window, const QString &url, const QString &fileName)
    {
        // A refused address returns false at once, so the long wait is spent only on a page that
        // is really being loaded.
        if (!window->loadDocument(url, fileName, QString()))
            return false;
        // Until the page's script has run, window.zuBound is undefined and reads as false, so the
        // question is simply asked again.
        return QTest::qWaitFor([&] { return evaluate(window, QStringLiteral("window.zuBound")).toBool(); }, 60000);
    }
    // Turns the asynchronous runJavaScript into a plain call by running the event loop until the
    // answer arrives. After 30 seconds without one it returns an invalid QVariant, which callers
    // read as false, 0, empty text or an empty list.
    QVariant evaluate(ZuDocumentWidget *window, const QString &script)
    {
        // An answer that comes after the wait must not write into this frame.
        auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        window->view()->page()->runJavaScript(script, [answer](const QVariant &value) {
            answer->first = true;
            answer->second = value;
        });
        QTest::qWaitFor([&] { return answer->first; }, 30000);
        return answer->second;
    }
    // The page's calls, without the mask calls a member's window makes by itself unless withMasks.
    QJsonArray calls(ZuDocumentWidget *window, bool withMasks = false)
    {
        // The list travels as JSON text and is parsed again here, so nested argument arrays keep
        // their form. If no answer comes, the text is empty and so is the result, which
        // waitForCalls treats as "not yet".
        const QString text = evaluate(window, QStringLiteral("JSON.stringify(window.zuCalls)")).toString();
        QJsonArray result;
        for (const QJsonValue &entry : QJsonDocument::fromJson(text.toUtf8()).array()) {
            // "Mask" occurs in both zuMaskIt and zuUnMaskIt, so one test drops both. Counts taken
            // from this list are therefore free of mask calls, whose timing the tests do not
            // control.
            if (withMasks || !entry.toObject().value(QStringLiteral("fn")).toString().contains(QLatin1String("Mask")))
                result.append(entry);
        }
        return result;
    }
    // The window as it shows once the page has fitted its slide to the view's present size and the view
    // shows that frame: after a resize the view keeps the page's old frame until the next one arrives, so
    // a grab taken by the clock catches either. Null when it does not settle.
    QImage settledGrab(ZuDocumentWidget *window)
    {
        // Returns an empty list unless the page already has the view's size and its slide has the
        // width that fits it at 16:9. In a 900 x 450 view the slide must be floor(min(900, 800)) =
        // 800 wide. Otherwise it returns the slide's right edge and its vertical middle in page
        // coordinates.
        const QString slide = QStringLiteral(
            "(function() { var s = document.getElementById('slide'); if (!s) return [];"
            " var r = s.getBoundingClientRect(), w = window.innerWidth, h = window.innerHeight;"
            " if (w + 'x' + h !== '%1x%2' || Math.round(r.width) !== Math.floor(Math.min(w, h * 16 / 9))) return [];"
            " return [Math.round(r.right), Math.round(r.top + r.height / 2)]; })()");
        QWebEngineView *view = window->view();
        QPoint inside; // just inside the slide's right edge, in the window
        std::optional<QPoint> outside; // the page's last column beside it, where the slide leaves room
        const bool fitted = QTest::qWaitFor(
            [&] {
                const QVariantList at = evaluate(window, slide.arg(view->width()).arg(view->height())).toList();
                if (at.size() == 2) {
                    const int right = at.at(0).toInt();
                    const int y = at.at(1).toInt();
                    inside = view->mapTo(window, QPoint(right - 3, y));
                    // With fewer than 8 columns beside the slide there is no dependable background
                    // to sample, so outside stays empty and the colour test below leaves it out.
                    // With a view 900 wide and the edge at 850, column 899 is sampled.
                    if (view->width() - right >= 8)
                        outside = view->mapTo(window, QPoint(view->width() - 1, y));
                }
                return at.size() == 2;
            },
            15000);
        if (!fitted)
            return QImage();
        // An old frame sits smaller in the corner, the rest of the view white.
        const auto shows = [inside, outside](const QImage &image) {
            // The slide is white and the page around it #e9ebf0. The white point alone would also
            // match an old frame, whose surroundings are white too; the second point tells them
            // apart where there is room for it.
            return image.pixelColor(inside).name() == QLatin1String("#ffffff")
                && (!outside || image.pixelColor(*outside).name() == QLatin1String("#e9ebf0"));
        };
        QImage previous;
        QImage image;
        // Settled means two grabs in a row that are equal, the later one showing the expected
        // colours. The first round compares with a null image and so cannot pass, which forces at
        // least two grabs.
        const bool settled = QTest::qWaitFor(
            [&] {
                previous = image;
                image = window->grab().toImage();
                return shows(image) && image == previous;
            },
            15000);
        return settled ? image : QImage();
    }
    // Waits for at least count calls, mask calls not included. It does not notice surplus calls,
    // so tests that expect an exact list wait a little longer afterwards and then compare the
    // whole list.
    bool waitForCalls(ZuDocumentWidget *window, int count)
    {
        return QTest::qWaitFor([&] { return calls(window).size() >= count; }, 15000);
    }
    // Records sent so far as "kind:text".
    static QStringList records(const QSignalSpy &spy)
    {
        // In the signal's arguments 0 is the record's kind, 1 the window's uuid and 2 the record
        // text. The uuid is left out here; presentationLoadAndFollow checks it separately.
        QStringList list;
        for (const QList<QVariant> &args : spy)
            list << QString::number(args.at(0).toInt()) + QLatin1Char(':') + args.at(2).toString();
        return list;
    }
    // Tells the page to send the reports it holds back when loaded with auto=0. The result says
    // whether the script answered in time, not whether the window accepted the reports.
    bool sendReports(ZuDocumentWidget *window, int n = -1)
    {
        const QString script = n < 0 ? QStringLiteral("zuTestSend()") : QStringLiteral("zuTestSend(%1)").arg(n);
        return evaluate(window, script).isValid();
    }

    PlatformPeer m_peer;
    QWebEngineProfile *m_profile = nullptr;
    // Parent of every test window and the area that received placements are scaled to. Its width,
    // 1600, is what the tests expect both in the doubling of a sender's 800 and in the pWidth of a
    // move.
    std::unique_ptr<QWidget> m_content;
};

// Runs once before the tests; if a check in it fails, Qt Test runs none of them. The content
// widget has to be shown here, because a child widget counts as visible only when its ancestors
// are shown too, and several tests ask isVisible().
void TestZuDocumentWidget::initTestCase()
{
    QVERIFY(m_peer.start());
    m_peer.setProperties(2);
    m_profile = new QWebEngineProfile(this); // off the record: nothing written under HOME
    m_content = std::make_unique<QWidget>();
    m_content->resize(1600, 900);
    m_content->show();
}

// Runs after each test and after each data row, so that what one run left in the platform does not
// reach the next.
void TestZuDocumentWidget::cleanup() { QVERIFY(m_peer.platform->reset()); }

// The kinds expected are 0 for a presentation, 1 for a text document, 2 for a spreadsheet and 3
// for a PDF. The page buttons belong to kind 0, and the spreadsheet is the one kind whose pen
// board is hidden. The first row carries a directory, which must not appear in the label.
void TestZuDocumentWidget::kindBySuffix_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("pageButtons");
    QTest::addColumn<bool>("boardShown");
    QTest::newRow("word") << QStringLiteral("/x/report.docx") << 1 << false << true;
    QTest::newRow("presentation") << QStringLiteral("deck.pptx") << 0 << true << true;
    QTest::newRow("spreadsheet") << QStringLiteral("table.xlsx") << 2 << false << false;
    // The upper-case suffix checks that the kind is found without regard to case.
    QTest::newRow("pdf") << QStringLiteral("scan.PDF") << 3 << false << true;
    // A suffix the window does not know falls back to kind 0 and gets the presentation's buttons
    // and pen board.
    QTest::newRow("unknown") << QStringLiteral("notes.txt") << 0 << true << true;
}

void TestZuDocumentWidget::kindBySuffix()
{
    QFETCH(QString, fileName);
    QFETCH(int, kind);
    QFETCH(bool, pageButtons);
    QFETCH(bool, boardShown);
    Window window = makeWindow(1, true);
    // The page itself does not matter here: a refused address still sets the kind.
    window->loadDocument(QStringLiteral("file:///dev/null"), fileName, QString());
    QCOMPARE(window->kind(), kind);
    QCOMPARE(window->fileNameLabel()->text(), QFileInfo(fileName).fileName());
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("nextBtn"))->isVisible(), pageButtons);
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("preBtn"))->isVisible(), pageButtons);
    // isHidden() asks for the view's own flag, whereas isVisible() above also depends on the
    // parents being shown.
    QCOMPARE(!window->penBoard()->view()->isHidden(), boardShown);
    QCOMPARE(window->penBoard()->isRemote(), kind != 2); // a spreadsheet's strokes stay local
}

void TestZuDocumentWidget::reportsConvertToText_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("texts");
    // Numbers from the page arrive as doubles. Whole ones must come out without a decimal point,
    // 10.0 as "10", while 2.5 keeps its fraction, since the records are built from these texts.
    QTest::newRow("numbers") << QVariantList { 0.0, 10.0, 3.0, 1.0, 2.5, 1.0, 1.0, QStringLiteral("m3") }
                             << QStringList { "0", "10", "3", "1", "2.5", "1", "1", "m3" };
    // Arguments the page leaves out arrive as invalid variants and must become empty text, so that
    // the signal still carries eight fields in their places.
    QTest::newRow("missing") << QVariantList { QStringLiteral("2"), 1280.0, 720.0, QVariant(), QVariant(), QVariant(),
        QVariant(), QVariant() }
                             << QStringList { "2", "1280", "720", "", "", "", "", "" };
}

// Works on the callback object alone, without a page or window: one call must give exactly one
// signal, with each argument converted to text.
void TestZuDocumentWidget::reportsConvertToText()
{
    QFETCH(QVariantList, values);
    QFETCH(QStringList, texts);
    ZuDocumentCallback callback;
    QSignalSpy spy(&callback, &ZuDocumentCallback::sigZuCounts);
    callback.zuCounts(
        values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5), values.at(6), values.at(7));
    QCOMPARE(spy.size(), 1);
    QStringList got;
    for (const QVariant &v : spy.first())
        got << v.toString();
    QCOMPARE(got, texts);
    // A refused page is not heard.
    callback.setGate([] { return false; });
    callback.zuCounts(
        values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5), values.at(6), values.at(7));
    QCOMPARE(spy.size(), 1);
}

void TestZuDocumentWidget::fileNameLabelWidth()
{
    Window window = makeWindow(1, true);
    window->resize(910, 523); // the preview is 900 wide
    // The view gets its new width through the layout, possibly after resize() returns. The label
    // must be measured once that has happened, since the expected 379 belongs to a preview 900
    // wide.
    QTRY_COMPARE(window->view()->width(), 900);
    window->updateFileNameLabelSize();
    QCOMPARE(window->fileNameLabel()->width(), 379);
}

void TestZuDocumentWidget::receivedPlacement_data()
{
    QTest::addColumn<int>("pWidth");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    // The content area is 1600 wide: a sender's 800 doubles everything (the size gains the frame and bar).
    QTest::newRow("scaled") << 800 << QPoint(200, 100) << QSize(2 * 400 + 10, 45 + 2 * 300);
    // A width of zero or less gives no usable factor, so in this row and the next both calls must
    // leave the window where it was and as large as it was.
    QTest::newRow("no width") << 0 << QPoint(30, 40) << QSize(842, 523);
    QTest::newRow("negative width") << -800 << QPoint(30, 40) << QSize(842, 523);
}

void TestZuDocumentWidget::receivedPlacement()
{
    QFETCH(int, pWidth);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    Window window = makeWindow(1, true);
    // A starting point that differs from the scaled result, so that an ignored placement can be
    // told from an applied one.
    window->move(30, 40);
    window->setPosition(100, 50, pWidth, 450);
    window->setScaleInfo(400, 300, pWidth, 450, false);
    QCOMPARE(window->pos(), position);
    QCOMPARE(window->size(), size);
}

// Follows one slide from end to end: the teacher's page reports slide 3, the window turns the
// report into a record, and that record, fed to a member's window as if received, makes the
// member's page jump and its pen board follow.
void TestZuDocumentWidget::presentationLoadAndFollow()
{
    Window teacher = makeWindow(1, true);
    QSignalSpy loaded(teacher.get(), &ZuDocumentWidget::sigLoadfinished);
    QSignalSpy sent(teacher.get(), &ZuDocumentWidget::sig_pptChangedRPC);
    QSignalSpy counts(teacher->findChild<ZuDocumentCallback *>(QStringLiteral("zu")), &ZuDocumentCallback::sigZuCounts);
    // Taken before loading, because the board already has scenes of its own; a report on slide 3
    // must then add two.
    const int scenes = teacher->penBoard()->sceneCount();
    QVERIFY(load(teacher.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,3,1,1,1,1,m3")),
        QStringLiteral("deck.pptx")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 15000);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(counts.first().at(0).toString(), QStringLiteral("0"));
    QCOMPARE(counts.first().at(2).toString(), QStringLiteral("3"));
    QCOMPARE(teacher->penBoard()->sceneCount(), scenes + 2);
    // The page's report goes out unchanged as a record of kind 4, and exactly once.
    QCOMPARE(records(sent), QStringList { QStringLiteral("4:0,10,3,1,1,1,1,m3") });
    QCOMPARE(sent.first().at(1).toString(), teacher->uuid());

    Window member = makeWindow(2, false);
    QVERIFY(load(member.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m1")),
        QStringLiteral("deck.pptx")));
    QTRY_VERIFY_WITH_TIMEOUT(member->isLoaded(), 15000);
    const int before = calls(member.get()).size();
    // The board must not have reached slide 3 yet, or the later check that it follows would prove
    // nothing.
    QVERIFY(member->penBoard()->sceneCount() < 3);
    member->changedData(sent.first().at(2).toString());
    QVERIFY(waitForCalls(member.get(), before + 1));
    // The record "0,10,3,1,1,1,1,m3" becomes zuJump(3, 1, "m3"): the slide from its third field,
    // the step from its fifth and the text from its last. The order of the arguments matters to
    // the page.
    QCOMPARE(calls(member.get()).last().toObject(),
        call(QStringLiteral("zuJump"), QJsonArray { 3, 1, QStringLiteral("m3") }).first().toObject());

    // Half a second after the last slide record the member's pen board follows to slide 3.
    QTRY_COMPARE_WITH_TIMEOUT(member->penBoard()->sceneCount(), 3, 5000);

    // Text where a number belongs never reaches the page.
    const int now = calls(member.get()).size();
    // Split at the commas this still has eight fields, so the count alone does not reject it; its
    // third field is not a number, and that must drop the whole record.
    member->changedData(QStringLiteral("0,10,1);window.hacked=1;//,1,1,1,1,m3"));
    member->changedData(QStringLiteral("0,10,3,1,1,1,1")); // seven fields
    // A call that must not happen cannot be waited for, so the test allows a fixed time and then
    // checks that the count has not changed.
    QTest::qWait(500);
    QCOMPARE(calls(member.get()).size(), now);
    QCOMPARE(evaluate(member.get(), QStringLiteral("typeof window.hacked")).toString(), QStringLiteral("undefined"));
}

// An authorised member's click on "next" does not turn the slide locally but sends a request,
// which the teacher's window carries out on its own page. The resulting jump is not fed back to
// the member here.
void TestZuDocumentWidget::memberAsksTheTeacherToTurn()
{
    Window teacher = makeWindow(1, true);
    Window member = makeWindow(2, true);
    QVERIFY(load(
        teacher.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m")), QStringLiteral("d.pptx")));
    QVERIFY(load(
        member.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m")), QStringLiteral("d.pptx")));
    QTRY_VERIFY_WITH_TIMEOUT(teacher->isLoaded() && member->isLoaded(), 15000);
    QSignalSpy sent(member.get(), &ZuDocumentWidget::sig_pptChangedRPC);
    auto *next = member->findChild<QPushButton *>(QStringLiteral("nextBtn"));
    auto *previous = member->findChild<QPushButton *>(QStringLiteral("preBtn"));
    QVERIFY(next->isVisible());
    QTest::mouseClick(next, Qt::LeftButton);
    // A request has the same kind, 4, as a slide record, but starts with 10 instead of 0; that
    // first field lets the receiving window tell the two apart.
    QCOMPARE(records(sent), QStringList { QStringLiteral("4:10,2,1,1,1,1,1,1") });
    // Both buttons lock together, so that a second request in either direction cannot follow
    // before the lock runs out.
    QVERIFY(!next->isEnabled() && !previous->isEnabled());
    QVERIFY(member->buttonLockTimer()->isActive());
    QCOMPARE(member->buttonLockTimer()->interval(), 1000);
    QTest::mouseClick(next, Qt::LeftButton); // locked: no second request
    QCOMPARE(sent.size(), 1);

    const int before = calls(teacher.get()).size();
    teacher->changedData(sent.first().at(2).toString());
    QVERIFY(waitForCalls(teacher.get(), before + 1));
    // The teacher's page is asked for its next step, not for a jump to a given slide, so it goes
    // on from wherever it stands.
    QCOMPARE(calls(teacher.get()).last().toObject(), call(QStringLiteral("zuNextclick")).first().toObject());
    // No record comes back to the member in this test, so the buttons have to be released by the
    // lock timer; 3 seconds leaves room beyond its 1000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled() && previous->isEnabled(), 3000);
}

// A left-button drag from local point from by offset, as the window (and its frame helper) receive it.
static void drag(QWidget *window, QPoint from, QPoint offset)
{
    // The local point stays at the press position in every event, while the global point carries
    // the movement. That is what a window sees when it moves along with the pointer.
    const QPoint global = window->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    for (int step = 1; step <= 4; ++step) {
        // Multiplying before dividing makes step 4 land exactly on offset. For (40, 30) the steps
        // are (10, 8), (20, 15), (30, 23) and (40, 30), as QPoint rounds its division.
        const QPoint delta = offset * step / 4;
        QMouseEvent move(QEvent::MouseMove, from, global + delta, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
    }
    QMouseEvent release(
        QEvent::MouseButtonRelease, from, global + offset, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

void TestZuDocumentWidget::teacherDragsByTheBottomBar()
{
    Window teacher = makeWindow(1, true);
    teacher->move(100, 100);
    QVERIFY(load(
        teacher.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m")), QStringLiteral("d.pptx")));
    QTRY_VERIFY_WITH_TIMEOUT(teacher->isLoaded(), 15000);
    QSignalSpy moved(teacher.get(), &ZuDocumentWidget::sig_widgetMove);
    // 20 pixels above the lower edge lies in the bottom bar, the part a teacher can drag by. From
    // (100, 100) the offset leads to (140, 130).
    drag(teacher.get(), QPoint(300, teacher->height() - 20), QPoint(40, 30));
    QCOMPARE(teacher->pos(), QPoint(140, 130));
    // Four move events and a release give one signal, so receivers get the final place and not
    // each step.
    QCOMPARE(moved.size(), 1);
    const QJsonObject position = moved.first().at(0).toJsonObject();
    QCOMPARE(position.value(QStringLiteral("x")).toInt(), 140);
    QCOMPARE(position.value(QStringLiteral("y")).toInt(), 130);
    // The sender's content width goes with the position; setPosition on the other side needs it to
    // scale x and y to its own area.
    QCOMPARE(position.value(QStringLiteral("pWidth")).toInt(), 1600);

    // A press inside the preview moves nothing and ends with the page's mouse-up.
    drag(teacher.get(), QPoint(300, 200), QPoint(40, 30));
    QCOMPARE(teacher->pos(), QPoint(140, 130));
    QVERIFY(waitForCalls(teacher.get(), 1));
    QCOMPARE(calls(teacher.get()).last().toObject(), call(QStringLiteral("zuMouseUp")).first().toObject());
}

// Feeds a teacher's spreadsheet records to a member's window and compares the calls its page gets
// with the sheet and scroll position the teacher reported.
void TestZuDocumentWidget::spreadsheetOnBothSides()
{
    Window teacher = makeWindow(1, true);
    QSignalSpy sent(teacher.get(), &ZuDocumentWidget::sig_pptChangedRPC);
    QVERIFY(load(teacher.get(), pageUrl(QStringLiteral("xls"), QStringLiteral("0,3,2,0,15,1,1,m")),
        QStringLiteral("table.xlsx")));
    QTRY_VERIFY_WITH_TIMEOUT(teacher->isLoaded(), 15000);
    // One load report makes three records: the report itself, the same with first field 1 for the
    // sheet, and one of kind 10 with first field 4 for the scroll position, whose second and third
    // fields 0 and 15 are the report's fourth and fifth.
    const QStringList expected { QStringLiteral("5:0,3,2,0,15,1,1,m"), QStringLiteral("5:1,3,2,0,15,1,1,m"),
        QStringLiteral("10:4,0,15,0,15,1,1,m") };
    QCOMPARE(records(sent), expected);

    Window member = makeWindow(2, false);
    QVERIFY(load(
        member.get(), pageUrl(QStringLiteral("xls"), QStringLiteral("0,3,1,0,0,1,1,m")), QStringLiteral("table.xlsx")));
    QTRY_VERIFY_WITH_TIMEOUT(member->isLoaded(), 15000);
    const int before = calls(member.get()).size();
    for (const QList<QVariant> &record : sent) // kinds 5 and 10 both go to jumpExcelPage
        member->jumpExcelPage(record.at(2).toString());
    QVERIFY(waitForCalls(member.get(), before + 2));
    // Leaves time for an unwanted third call to show up, since waitForCalls stops at the second.
    QTest::qWait(300);
    QJsonArray got;
    const QJsonArray all = calls(member.get());
    for (int i = before; i < all.size(); ++i)
        got.append(all.at(i));
    // The record whose field 1 is 0 changes nothing.
    QCOMPARE(json(got), json(call(QStringLiteral("zuExcelJump"), { 2 }) + call(QStringLiteral("zuRoll"), { 0, 15 })));
}

void TestZuDocumentWidget::sheetZoomedOnce()
{
    // The zoom expected below depends on the screen's resolution. This check, paired with
    // QT_FONT_DPI in main, makes a wrong resolution fail here by name instead of as a puzzling
    // zoom value.
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 96.0);
    Window teacher = makeWindow(1, true);
    QVERIFY(load(teacher.get(),
        pageUrl(
            QStringLiteral("xls"), QStringLiteral("0,3,1,0,0,1,1,m;3,0,3,0,0,0,0,m;3,0,3,0,0,0,0,m;1,0,3,0,0,0,0,m")),
        QStringLiteral("table.xlsx")));
    QTRY_VERIFY_WITH_TIMEOUT(teacher->isLoaded(), 15000);
    // All four reports must have left the page before the zooms are counted, or a repeated zoom
    // could come too late to be seen.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(teacher.get(), QStringLiteral("window.zuSent")).toInt(), 4, 10000);
    QTest::qWait(300);
    QJsonArray zooms;
    for (const QJsonValue &entry : calls(teacher.get())) {
        if (entry.toObject().value(QStringLiteral("fn")) == QLatin1String("zuExcelZoom"))
            zooms.append(entry);
    }
    // The report starting with 3 comes twice, yet the page must be zoomed a single time, to 130.
    QCOMPARE(json(zooms), json(call(QStringLiteral("zuExcelZoom"), { 130 })));
}

// Records that arrive while the page is bound but has not reported its load are held back. With
// auto=0 the test decides when the load report comes and can look at the state before it.
void TestZuDocumentWidget::pendingRecordsAppliedAfterLoad()
{
    Window deck = makeWindow(2, false);
    QVERIFY(load(deck.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m"), false),
        QStringLiteral("d.pptx")));
    deck->changedData(QStringLiteral("0,10,2,1,1,1,1,a"));
    deck->changedData(QStringLiteral("0,10,4,1,2,1,1,b"));
    QTest::qWait(300);
    QCOMPARE(json(calls(deck.get())), json(QJsonArray()));
    QVERIFY(sendReports(deck.get()));
    QTRY_VERIFY_WITH_TIMEOUT(deck->isLoaded(), 10000);
    QVERIFY(waitForCalls(deck.get(), 1));
    QTest::qWait(300);
    // Of the two waiting records only the later one is applied: slide 4, step 2, text "b". The
    // jump to slide 2 is dropped, not replayed.
    QCOMPARE(json(calls(deck.get())), json(call(QStringLiteral("zuJump"), { 4, 2, QStringLiteral("b") })));

    Window sheet = makeWindow(2, false);
    QVERIFY(load(sheet.get(), pageUrl(QStringLiteral("xls"), QStringLiteral("0,3,1,0,0,1,1,m"), false),
        QStringLiteral("t.xlsx")));
    // Two sheet records and two scroll records, interleaved. The latest of each sort survives on
    // its own, so a later scroll does not push out a waiting sheet change.
    for (const char *record : { "1,3,2,0,15,1,1,m", "4,0,15,0,15,1,1,m", "1,3,5,0,15,1,1,m", "4,1,20,1,20,1,1,m" })
        sheet->jumpExcelPage(QString::fromLatin1(record));
    QVERIFY(sendReports(sheet.get()));
    QVERIFY(waitForCalls(sheet.get(), 2));
    QTest::qWait(300);
    // The sheet change must come before the scroll, because the scroll position belongs to the
    // sheet being shown. Sheet 5 and position (1, 20) come from the third and fourth records.
    QCOMPARE(json(calls(sheet.get())),
        json(call(QStringLiteral("zuExcelJump"), { 5 }) + call(QStringLiteral("zuRoll"), { 1, 20 })));
}

void TestZuDocumentWidget::withdrawalMasksThePage()
{
    Window member = makeWindow(2, true);
    QVERIFY(load(
        member.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m")), QStringLiteral("d.pptx")));
    QTRY_VERIFY_WITH_TIMEOUT(member->isLoaded(), 15000);
    member->setStylus(0);
    member->setAuthorize(false);
    // Losing authorisation swaps the chosen stylus 0 for 19 at once; the mask on the page follows
    // later, which is why the next check waits.
    QCOMPARE(member->penBoard()->view()->getStylus(), 19);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(member.get(), QStringLiteral("window.zuMasked")).toBool(), 10000);
    QString lastMask;
    // Earlier mask calls from loading may be in the list as well, so the last one decides which
    // state the window asked for.
    for (const QJsonValue &entry : calls(member.get(), true)) {
        const QString fn = entry.toObject().value(QStringLiteral("fn")).toString();
        if (fn.contains(QLatin1String("Mask")))
            lastMask = fn;
    }
    QCOMPARE(lastMask, QStringLiteral("zuMaskIt"));
    member->setAuthorize(true);
    // The stylus chosen before the withdrawal comes back, without a new setStylus call.
    QCOMPARE(member->penBoard()->view()->getStylus(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(member.get(), QStringLiteral("window.zuMasked")).toBool(), 10000);
}

// Closing during a load hides the window immediately but holds sigClose back until the load has
// finished. The page's 2 second delay opens the gap in which the click has to fall.
void TestZuDocumentWidget::closeBeforeLoad()
{
    Window teacher = makeWindow(1, true);
    QSignalSpy hidden(teacher.get(), &ZuDocumentWidget::sig_hide);
    QSignalSpy closed(teacher.get(), &ZuDocumentWidget::sigClose);
    QVERIFY(load(teacher.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m"), true, 2000),
        QStringLiteral("d.pptx")));
    QVERIFY(!teacher->isLoaded());
    QTest::mouseClick(teacher->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
    QCOMPARE(hidden.size(), 1);
    QVERIFY(!teacher->isVisible());
    QCOMPARE(closed.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    // The load ran to its end behind the hidden window, and must not bring it back on screen.
    QVERIFY(teacher->isLoaded());
    QVERIFY(!teacher->isVisible());
}

void TestZuDocumentWidget::noLoadWithinTheTimeOut_data()
{
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("open") << false;
    QTest::newRow("close pending") << true;
}

void TestZuDocumentWidget::noLoadWithinTheTimeOut()
{
    QFETCH(bool, closeFirst);
    // Pins the default of 20 seconds, since the rest of the test runs with a shorter one and would
    // not notice a change.
    QCOMPARE(ZuDocumentWidget::Timings().loadTimeout, 20000);
    ZuDocumentWidget::Timings timings;
    timings.loadTimeout = 3000;
    Window teacher = makeWindow(1, true, timings);
    QSignalSpy failed(teacher.get(), &ZuDocumentWidget::sigLoadFailed);
    QSignalSpy closed(teacher.get(), &ZuDocumentWidget::sigClose);
    // The page binds "zu" but never reports its load.
    QVERIFY(
        teacher->loadDocument(pageUrl(QStringLiteral("ppt"), QString(), false), QStringLiteral("d.pptx"), QString()));
    if (closeFirst)
        teacher->on_closeBtn_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 15000);
    // Reaching the timeout reports the failure in both rows; sigClose is added when a close was
    // waiting, so that such a request is still answered when the load never completes.
    QCOMPARE(closed.size(), closeFirst ? 1 : 0);
    QVERIFY(!teacher->isVisible());
}

void TestZuDocumentWidget::refusedAddresses()
{
    Window teacher = makeWindow(1, true);
    QSignalSpy failed(teacher.get(), &ZuDocumentWidget::sigLoadFailed);
    // A refusal shows twice, as the false result and as sigLoadFailed; the count of 2 below covers
    // this address and the foreign one.
    QVERIFY(!teacher->loadDocument(QStringLiteral("file:///etc/hostname"), QStringLiteral("d.pptx"), QString()));
    QVERIFY(
        !teacher->loadDocument(QStringLiteral("http://foreign.invalid/p.html"), QStringLiteral("d.pptx"), QString()));
    QCOMPARE(failed.size(), 2);

    // Once on the preview, the page cannot take the view elsewhere (another origin: "localhost").
    QVERIFY(load(
        teacher.get(), pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m")), QStringLiteral("d.pptx")));
    const QUrl before = teacher->view()->url();
    // Same server and same port under another host name. That is enough for a different origin,
    // and because the server would answer, a navigation let through could not pass for a failed
    // one.
    const QString away = QStringLiteral("http://localhost:%1/oss/preview.html").arg(m_peer.platform->port());
    evaluate(teacher.get(), QStringLiteral("location.href = '%1'").arg(away));
    QTest::qWait(1000);
    QCOMPARE(teacher->view()->url(), before);
    // An unchanged address does not prove that nothing was fetched, so the Host headers the
    // platform received are checked too.
    for (const QJsonObject &request : m_peer.platform->allRequests())
        QVERIFY(!PlatformPeer::header(request, QStringLiteral("Host")).startsWith(QLatin1String("localhost")));
}

void TestZuDocumentWidget::screenshots()
{
    if (!qEnvironmentVariableIsSet("ZU_SCREENSHOTS"))
        QSKIP("screenshots only on the 1920 x 1080 screen of their own");
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    QVERIFY(QDir().mkpath(dir));
    Window teacher = makeWindow(1, true);
    teacher->move(120, 80);
    QVERIFY(load(teacher.get(),
        pageUrl(QStringLiteral("ppt"), QStringLiteral("0,10,1,1,1,1,1,m;2,1280,720,0,0,0,0,m;1,10,1,1,1,1,1,m")),
        QStringLiteral("/files/Quarterly review.pptx")));
    QTRY_VERIFY_WITH_TIMEOUT(teacher->isLoaded(), 15000);
    // The page's corner shows its last call: the unmask the window sends an authorised member once loaded.
    QVERIFY(
        QTest::qWaitFor([&] { return json(calls(teacher.get(), true)).contains(QLatin1String("zuUnMaskIt")); }, 15000));
    // Taken through settledGrab, because after a load or resize the view may still show an earlier
    // frame, and the picture would differ from run to run.
    const QImage normal = settledGrab(teacher.get());
    QVERIFY(!normal.isNull());
    QVERIFY(normal.save(dir + QStringLiteral("/office_presentation.png")));
    const QWidget *bar = teacher->findChild<QWidget *>(QStringLiteral("bottomwidget"));
    const QPoint barPoint = bar->mapTo(teacher.get(), QPoint(bar->width() / 2, bar->height() / 2));
    QCOMPARE(normal.pixelColor(barPoint).name(), QStringLiteral("#23273b"));

    m_content->resize(1920, 1040);
    teacher->setGeometry(0, 0, 1920, 1040);
    // The window is given the full area first and then switched to its maximised state, in which
    // the m_max buttons checked below stand in for the normal bar.
    teacher->setWidgetStatus(true, false);
    QVERIFY(teacher->isMax());
    const QImage max = settledGrab(teacher.get());
    QVERIFY(!max.isNull());
    QVERIFY(max.save(dir + QStringLiteral("/office_presentation_max.png")));
    const int bottom = teacher->height();
    const int middle = teacher->width() / 2;
    for (const char *name : { "m_maxPreBtn", "m_maxNextBtn", "m_maxCloseBtn", "m_maxMinBtn", "m_maxNormalBtn" }) {
        auto *button = teacher->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button->isVisible(), name);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. In a window
        // 1040 high, a button whose bottom() is 1020 leaves 1040 - 1020 - 1 = 19 free rows.
        QCOMPARE(bottom - button->geometry().bottom() - 1, 19);
    }
    // The two page buttons sit symmetrically about the middle, 14 columns away on each side. With
    // the middle at 960, the left one has right() = 945 and the right one starts at 974; x() needs
    // no correction by 1.
    QCOMPARE(middle - teacher->findChild<QPushButton *>(QStringLiteral("m_maxPreBtn"))->geometry().right() - 1, 14);
    QCOMPARE(teacher->findChild<QPushButton *>(QStringLiteral("m_maxNextBtn"))->x() - middle, 14);
    // Puts back the shared content size that the scaling tests reckon with.
    m_content->resize(1600, 900);
}

int main(int argc, char **argv)
{
    // The environment has to be complete before QApplication and the web engine start, as they
    // read it then.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    qputenv("QT_FONT_DPI", "96"); // the spreadsheet zoom is pinned at 96 dots per inch
    // Qt WebEngine needs shared OpenGL contexts, and this attribute takes effect only if set
    // before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("zudocumentwidget"));
    // Declared after app, so the shared widget and the web profile are destroyed while the
    // application still exists.
    TestZuDocumentWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zudocumentwidget.moc"
