// Pages of the view with their undo, thumbnails, document fitting and background painting.
#include "pastemenus.h"
#include "zutestitems.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zuviewwanderundocommand.h>

#include <QApplication>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

// Drives a real view through its public calls and compares page order, current page, undo stack,
// pixmaps and painted pixels with expected values. A slot ending in _data fills the table from
// which the slot of the same name takes one row per run. Each test builds its own views, so pages
// and undo stacks do not carry over, but translators belong to the application and are shared by
// all tests in the process. Painted results go through compareGolden, which measures the
// difference with pixelsOff.
class tst_ZuGraphicsView : public QObject
{
    Q_OBJECT
private slots:
    void pageOperations_data();
    void pageOperations();
    void changeSceneEdges();
    void removeCurrentPage_data();
    void removeCurrentPage();
    void thumbnails();
    void fitDocumentSize();
    void pagesShareTheViewStack();
    void viewWanderRestoresRectangles();
    void backgroundPainting_data();
    void backgroundPainting();
    void pageThumbnails();
    void installsTranslation();
    void programCatalogueGoesFirst_data();
    void programCatalogueGoesFirst();
    void laterViewsInstallNothing();
};

namespace {
QList<ZuGraphicsScene *> pagesOf(ZuGraphicsView &view) { return view.sceneList(); }

// Fraction of pixels that differ by more than 16 in any channel.
double pixelsOff(const QImage &a, const QImage &b)
{
    // Images of different size count as wholly different, which also keeps the loop from reading
    // outside b.
    if (a.size() != b.size())
        return 1.0;
    int off = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A difference of exactly 16 still passes and 17 counts. A pixel counts once, however
            // many of its channels differ.
            if (qAbs(qRed(p) - qRed(q)) > 16 || qAbs(qGreen(p) - qGreen(q)) > 16 || qAbs(qBlue(p) - qBlue(q)) > 16
                || qAbs(qAlpha(p) - qAlpha(q)) > 16)
                ++off;
        }
    }
    // The golden is checked for null before this call, so images of equal size have at least one
    // pixel here and the divisor is not zero.
    return double(off) / (a.width() * a.height());
}

// The checks in here return from this function only: after a failure the calling test is marked
// failed but runs on to its next line.
void compareGolden(const QImage &image, const QString &name)
{
    const QString path = QFINDTESTDATA("data") + "/" + name;
    // With the variable set, the new image replaces the golden and is then read back, so that run
    // compares the image with itself.
    if (qEnvironmentVariableIsSet("ZU_WRITE_GOLDENS"))
        image.save(path);
    const QImage golden(path);
    QVERIFY2(!golden.isNull(), qPrintable(path));
    // Both sides get the same pixel format, so the result does not depend on what grabbing or
    // loading a PNG happens to yield.
    const double off = pixelsOff(image.convertToFormat(QImage::Format_ARGB32), golden.convertToFormat(QImage::Format_ARGB32));
    // One pixel in a hundred may be off: for 960 x 540 that is 5184 of 518400.
    QVERIFY2(off <= 0.01, qPrintable(QStringLiteral("%1: %2 of pixels off").arg(name).arg(off)));
}

// Counts the LanguageChange events that reach the object it is installed on as an event filter.
class LanguageChanges : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        // Returning false passes the event on, so the watched window still handles it.
        return false;
    }
};
} // namespace

// Each row: the operation, the page order and current page after it, after undo and after redo.
void tst_ZuGraphicsView::pageOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("undone");
    // Digits before the star are pages by their place in the starting order, and the number after
    // it is the current index. Here the new page is written as 3 and becomes current; undo drops
    // it and returns to page 0.
    QTest::newRow("add") << "add" << "0123*3" << "012*0";
    QTest::newRow("switch") << "switch" << "012*2" << "012*0";
    QTest::newRow("remove page 1") << "remove" << "02*0" << "012*1";
    // The current index follows the moved page: page 0 was current at index 0 and still is at
    // index 2.
    QTest::newRow("move 0 to 2") << "move" << "120*2" << "012*0";
    // Without pages the text before the star is empty and the current index is -1.
    QTest::newRow("clear") << "clear" << "*-1" << "012*0";
}

void tst_ZuGraphicsView::pageOperations()
{
    QFETCH(QString, operation);
    QFETCH(QString, done);
    QFETCH(QString, undone);
    ZuGraphicsView view;
    view.resize(400, 300);
    // A new view already has one page, so two more make three. Passing false keeps these steps off
    // the undo stack, which the count of 1 below relies on.
    view.addScene(false);
    view.addScene(false);
    view.changeScene(0, false);
    const QList<ZuGraphicsScene *> start = pagesOf(view);
    QSignalSpy indexes(&view, &ZuGraphicsView::updateScenesIndexs);
    // Names pages by looking up their pointers in the starting list. A page not in that list is
    // written as 3, so the text cannot tell two new pages apart.
    auto state = [&view, &start] {
        QString text;
        for (ZuGraphicsScene *page : view.sceneList())
            text += start.contains(page) ? QString::number(start.indexOf(page)) : QStringLiteral("3");
        return text + "*" + QString::number(view.currentSceneIndex());
    };
    if (operation == "add") {
        view.addScene(true);
    } else if (operation == "switch") {
        view.changeScene(2, true);
    } else if (operation == "remove") {
        // Page 1 is made current first, so the row also shows that undo brings back the current
        // page and not just the order.
        view.changeScene(1, false);
        view.getUndoStack()->clear();
        view.removeScene(1, true, false);
        QCOMPARE(view.zuScene(), start.at(0));
    } else if (operation == "move") {
        view.moveScene(0, 2, true);
        QCOMPARE(indexes.last().at(0).toInt(), 3);
    } else {
        view.clearScenes(true, false);
    }
    QCOMPARE(state(), done);
    // Whatever the operation does inside, it must reach the stack as a single command, so one undo
    // reverts it.
    QCOMPARE(view.getUndoStack()->count(), 1);
    const QString redone = state();
    view.getUndoStack()->undo();
    QCOMPARE(state(), undone);
    view.getUndoStack()->redo();
    if (operation == "clear")
        QCOMPARE(view.sceneCount(), 1); // redoing a clear leaves one fresh page
    else
        QCOMPARE(state(), redone);
}

void tst_ZuGraphicsView::changeSceneEdges()
{
    ZuGraphicsView single;
    // Changing to the page that is already current must not leave an empty step in the undo
    // history.
    single.changeScene(0, true);
    QCOMPARE(single.getUndoStack()->count(), 0);

    ZuGraphicsView view;
    view.addScene(false);
    view.addScene(false);
    view.changeScene(0, false);
    // With three pages, index -1 selects the last one, index 2.
    view.changeScene(-1, true);
    QCOMPARE(view.currentSceneIndex(), 2);
    view.getUndoStack()->undo();
    QCOMPARE(view.currentSceneIndex(), 0);

    QSignalSpy indexes(&view, &ZuGraphicsView::updateScenesIndexs);
    const QList<ZuGraphicsScene *> before = view.sceneList();
    // Target 7 lies beyond the three pages: the order stays as it was, yet the signal is still
    // sent once.
    view.moveScene(0, 7, true);
    QCOMPARE(view.sceneList(), before);
    QCOMPARE(indexes.count(), 1);
}

void tst_ZuGraphicsView::removeCurrentPage_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("shown"); // index in the original list
    // The page before the removed one is shown: 1 after removing 2. Page 0 has none before it, so
    // its follower, page 1, is shown.
    QTest::newRow("page 2 of 4") << 2 << 1;
    QTest::newRow("page 0") << 0 << 1;
}

void tst_ZuGraphicsView::removeCurrentPage()
{
    QFETCH(int, current);
    QFETCH(int, shown);
    ZuGraphicsView view;
    for (int i = 0; i < 3; ++i)
        view.addScene(false);
    const QList<ZuGraphicsScene *> start = view.sceneList();
    view.changeScene(current, false);
    view.getUndoStack()->clear();
    view.removeScene(current, true, false);
    QCOMPARE(view.zuScene(), start.at(shown));
    QCOMPARE(view.getUndoStack()->count(), 1);
    QCOMPARE(view.getUndoStack()->text(0), QStringLiteral("remove"));
    view.getUndoStack()->undo();
    // The lists hold pointers, so undo must bring back the same page object, not a copy. The page
    // therefore has to outlive its removal while the command can be undone.
    QCOMPARE(view.sceneList(), start);
    QCOMPARE(view.zuScene(), start.at(current));
}

void tst_ZuGraphicsView::thumbnails()
{
    ZuGraphicsView view;
    view.addScene(false);
    view.addScene(false);
    // An index beyond the three pages gives a null pixmap.
    QVERIFY(view.getThumbPixmap(5).isNull());
    const QPixmap first = view.getThumbPixmap(0);
    QCOMPARE(first.size(), QSize(320, 180));
    view.sceneList().at(0)->addItem(new TestRectItem); // a second call does not render again
    // An equal cache key means the very same pixmap data, which equal pixels alone would not
    // prove.
    QCOMPARE(view.getThumbPixmap(0).cacheKey(), first.cacheKey());
}

void tst_ZuGraphicsView::fitDocumentSize()
{
    ZuGraphicsView view;
    auto *item = new TestRectItem;
    view.zuScene()->addItem(item);
    item->setPos(960, -540);
    view.fitDocumentSize(QSize(1280, 720)); // smaller: nothing
    QCOMPARE(item->pos(), QPointF(960, -540));
    view.fitDocumentSize(QSize(3840, 2160));
    // Fitting 3840 x 2160 into 1920 x 1080 halves positions: 960 becomes 480 and -540 becomes
    // -270.
    QCOMPARE(item->pos(), QPointF(480, -270));
    QCOMPARE(item->transform().m11(), double(0.25f));
    // The content shrinks to the document; the document itself keeps its size.
    QCOMPARE(view.getDocumentSize(), QSize(1920, 1080));
}

void tst_ZuGraphicsView::pagesShareTheViewStack()
{
    ZuGraphicsView view;
    ZuGraphicsScene *second = view.addScene(false);
    QCOMPARE(second->undoStack(), view.getUndoStack());
    auto *item = new TestRectItem;
    second->addItem(item);
    // The command is made by the page but must land on the view's stack, where one undo history
    // covers all pages.
    second->changeZLevelTo(item, ZuZLayerController::moveDestination(2), true);
    QCOMPARE(view.getUndoStack()->count(), 1);
    QCOMPARE(view.currentUndoCommand(), view.getUndoStack()->command(0));
    // A scene that was never added to the view does not use the view's stack.
    ZuGraphicsScene orphan;
    QVERIFY(orphan.undoStack() != view.getUndoStack());
}

void tst_ZuGraphicsView::viewWanderRestoresRectangles()
{
    ZuGraphicsView view;
    const QRectF old(-100, -100, 200, 200);
    view.setSceneRect(old);
    // Old and present rectangle are equal here, and undo is called directly without a stack: the
    // rectangle must stay unchanged.
    ZuViewWanderUndoCommand same(&view, old);
    same.undo();
    QCOMPARE(view.sceneRect(), old);
    view.setSceneRect(QRectF(0, 0, 50, 50));
    // Only the old rectangle is passed, yet redo has to bring back the new one, so the view must
    // have it before the command is built. Pushing also runs redo at once.
    view.getUndoStack()->push(new ZuViewWanderUndoCommand(&view, old));
    view.getUndoStack()->undo();
    QCOMPARE(view.sceneRect(), old);
    view.getUndoStack()->redo();
    QCOMPARE(view.sceneRect(), QRectF(0, 0, 50, 50));
}

void tst_ZuGraphicsView::backgroundPainting_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("splitLine");
    QTest::addColumn<QString>("golden");
    QTest::newRow("page colour") << 0 << false << "view_background.png";
    QTest::newRow("split line") << 0 << true << "view_splitline.png";
    QTest::newRow("flag 2") << 2 << false << "view_nobackground.png";
}

void tst_ZuGraphicsView::backgroundPainting()
{
    QFETCH(int, flags);
    QFETCH(bool, splitLine);
    QFETCH(QString, golden);
    ZuGraphicsView view;
    view.setViewFlags(flags);
    view.setSplitScreenLine(splitLine, QColor("#3E6475"));
    view.resize(960, 540);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.grab().toImage();
    compareGolden(image, golden);
    if (flags == 0)
        QCOMPARE(image.pixelColor(100, 100), QColor("#FF3F5F76"));
    // One column is below the golden's tolerance: check the line itself.
    for (int y : {0, 270, 539}) {
        // Column 480 is the middle of 960, sampled at the top, centre and bottom. Its neighbours
        // 479 and 481 must keep the background colour, so the line is exactly one pixel wide.
        QCOMPARE(image.pixelColor(480, y), splitLine ? QColor("#3E6475") : image.pixelColor(100, 100));
        QCOMPARE(image.pixelColor(479, y), image.pixelColor(100, 100));
        QCOMPARE(image.pixelColor(481, y), image.pixelColor(100, 100));
    }
}

void tst_ZuGraphicsView::pageThumbnails()
{
    ZuGraphicsView view;
    view.resize(960, 540);
    ZuGraphicsScene *page = view.zuScene();
    const QColor colours[] = {Qt::red, Qt::yellow, Qt::white};
    for (int i = 0; i < 3; ++i) {
        auto *item = new TestRectItem;
        item->setRect(0, 0, 400, 240);
        item->setBrush(colours[i]);
        // The rectangles step down diagonally without overlapping, at (-800, -400), (-300, -150)
        // and (200, 100), so a wrong scale, offset or crop shows up in the golden.
        item->setPos(-800 + 500 * i, -400 + 250 * i);
        page->addItem(item);
    }
    QSignalSpy current(&view, &ZuGraphicsView::scenePixmapChanged);
    QSignalSpy inactive(&view, &ZuGraphicsView::sigUpdateInactiveSceneThumb);
    view.updateCurrentIndexPixmap();
    QCOMPARE(current.count(), 1);
    const QPixmap small = current.last().at(1).value<QPixmap>();
    QCOMPARE(small.size(), QSize(640, 360));
    compareGolden(small.toImage(), QStringLiteral("thumb_640x360.png"));
    // Adding a page makes it current, so the page left behind gets a thumbnail through the other
    // signal, with its index 0 and at the larger size.
    view.addScene(false); // leaves the page
    QCOMPARE(inactive.count(), 1);
    QCOMPARE(inactive.last().at(0).toInt(), 0);
    const QPixmap large = inactive.last().at(1).value<QPixmap>();
    QCOMPARE(large.size(), QSize(768, 432));
    compareGolden(large.toImage(), QStringLiteral("thumb_768x432.png"));
}

// Where no program catalogue carries the view's texts (the library alone), its own Chinese one does.
void tst_ZuGraphicsView::installsTranslation()
{
    // Building the view is enough to make the text available; nothing else is called on it.
    ZuGraphicsView view;
    QCOMPARE(QCoreApplication::translate("ZuGraphicsScene", "Paste"), QString::fromUtf8("\u7C98\u8D34"));
}

void tst_ZuGraphicsView::programCatalogueGoesFirst_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("paste");
    QTest::newRow("English") << "en_US" << "Paste";
    QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("貼り付け");
    QTest::newRow("Chinese") << "zh_CN" << QString::fromUtf8("\u7C98\u8D34");
}

// With the program's catalogue installed, a new view's pages read its language at once, before and after the
// window events of the view's making, whether or not the library's own catalogue was installed before it.
void tst_ZuGraphicsView::programCatalogueGoesFirst()
{
    QFETCH(QString, language);
    QFETCH(QString, paste);
    QTranslator program;
    QVERIFY(program.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + language + QStringLiteral(".qm")));
    // The catalogue must be in place before the view is built, because the first check reads the
    // texts before any event is delivered.
    QCoreApplication::installTranslator(&program);
    // Runs on early returns from failed checks too. Locals go in reverse order: first the view,
    // then this guard, then the translator it removes.
    const auto remove = qScopeGuard([&program] { QCoreApplication::removeTranslator(&program); });
    ZuGraphicsView view;
    QCOMPARE(pasteMenuTexts(), paste);
    // No event loop runs here, so posted events are delivered by hand; the texts must not change
    // through them.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(pasteMenuTexts(), paste);
    view.addScene(false);
    QCOMPARE(pasteMenuTexts(), paste);
}

// Only the first view may install a catalogue: later ones send the open windows no LanguageChange.
void tst_ZuGraphicsView::laterViewsInstallNothing()
{
    ZuGraphicsView first;
    QWidget window;
    LanguageChanges changes;
    window.installEventFilter(&changes);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents();
    // Events left from the first view and from showing the window are delivered first, so the
    // count covers the later views alone.
    changes.count = 0;
    {
        ZuGraphicsView second;
        ZuGraphicsView third;
        QCoreApplication::sendPostedEvents();
    }
    // Delivers what the destruction of the two views may have posted, so that is counted as well.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(changes.count, 0);
}

// The platform is set before QApplication, which reads it in its constructor; a value from outside
// wins. The application is declared first so that it outlives the test object and its widgets.
static int runTests(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuGraphicsView test;
    return QTest::qExec(&test, argc, argv);
}

int main(int argc, char **argv) { return runTests(argc, argv); }

#include "tst_zugraphicsview.moc"
