// MuPDF page rendering and the render batches of the PDF window: real documents from the fixture writer,
// pictures checked against MuPDF's own tool by an independent PNG reader.
#include "mupdfutil.h"
#include "pdftestsupport.h"
#include "pdfwindowfixture.h"
#include "zupdflistitemdelegate.h"
#include "zupdflistmodel.h"
#include "zupdfreader.h"

#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QtTest>

#include <memory>

using pdftest::fixture;
using pdftest::PdfWindow;
// Lets the enum travel inside a QVariant, which addColumn() and QFETCH in the failed-page test
// depend on. The macro must stand at global scope, ahead of the first such use.
Q_DECLARE_METATYPE(ZuPdfReader::PageFault)

class tst_PdfRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void document_data();
    void document();
    void thirtyOnePages();
    void thirtyPages();
    void unshowable_data();
    void unshowable();
    void bigPagesAreScaledDown_data();
    void bigPagesAreScaledDown();
    void failedPageKeepsPlace_data();
    void failedPageKeepsPlace();
    void stopDuringBatch();
    void deleteDuringBatch();

private:
    static QStringList pictures(const QString &folder);
    static QStringList rows(const ZuPdfReader *reader);
    // m_home takes the data folders that the windows use; m_work holds the two false PDFs and the
    // reference pictures from mutool. Both directories go with the test object.
    QTemporaryDir m_home;
    QTemporaryDir m_work;
};

// Runs before the data functions, whose rows name the two files written here. The data folders are
// redirected before a window is built.
void tst_PdfRender::initTestCase()
{
    QVERIFY(m_home.isValid() && m_work.isValid());
    pdftest::useOwnDataFolders(m_home);
    QFile text(m_work.filePath(QStringLiteral("notes.pdf")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("These are lesson notes, not a PDF.\n");
    text.close();
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The format is given by name because save() would otherwise go by the suffix, and "pdf" is no
    // picture format it can write.
    QVERIFY(picture.save(m_work.filePath(QStringLiteral("picture.pdf")), "png"));
}

// Names come sorted as text, "10.png" before "2.png", so the tests use the result for its size and
// never for page order. A folder that does not exist gives an empty list too.
QStringList tst_PdfRender::pictures(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.png") }, QDir::Files);
}

// Collects the picture path each row carries, in row order. A path is listed even when its picture
// was never written, as the failed-page test shows.
QStringList tst_PdfRender::rows(const ZuPdfReader *reader)
{
    QStringList out;
    const ZuPdfListModel *model = reader->listModel();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r)).toString();
    return out;
}

void tst_PdfRender::document_data()
{
    QTest::addColumn<QString>("file");
    // -1 stands for a document that does not open; 0 is one that opens and has no pages.
    QTest::addColumn<int>("pages");
    QTest::newRow("31 pages") << fixture(QStringLiteral("pages31.pdf")) << 31;
    QTest::newRow("no pages") << fixture(QStringLiteral("pages0.pdf")) << 0;
    QTest::newRow("user password") << fixture(QStringLiteral("encrypted.pdf")) << -1;
    QTest::newRow("cut in half") << fixture(QStringLiteral("cut.pdf")) << 0; // repaired: no page tree left
    QTest::newRow("text named .pdf") << m_work.filePath(QStringLiteral("notes.pdf")) << -1;
    QTest::newRow("picture named .pdf") << m_work.filePath(QStringLiteral("picture.pdf")) << -1;
    QTest::newRow("missing file") << m_work.filePath(QStringLiteral("gone.pdf")) << -1;
}

// A document that fails leaves no context behind: no later call reaches MuPDF.
void tst_PdfRender::document()
{
    QFETCH(QString, file);
    QFETCH(int, pages);
    MuPdfUtil::Document doc;
    QVERIFY(doc.isUsable());
    const bool opened = doc.open(file);
    // pageCount() is asked for only after a successful open, so that a failed open and a failed
    // count cannot be mistaken for each other here.
    QCOMPARE(opened ? doc.pageCount() : -1, pages);
    if (pages < 0) {
        QVERIFY(!doc.isUsable());
        QVERIFY(!doc.errorString().isEmpty());
        QVERIFY(doc.loadPixmap(0, fz_scale(2, 2)) == nullptr);
        QVERIFY(MuPdfUtil::renderPage(doc, 0, 2.0f).isNull());
        QCOMPARE(doc.pageCount(), -1);
    } else if (pages > 0) {
        // Page indexes count from zero: for 31 pages the last is index 30, and index 31 is the one
        // past the end. That failing call must stay last, since it leaves the document unusable.
        const QImage last = MuPdfUtil::renderPage(doc, pages - 1, 2.0f);
        QCOMPARE(last.format(), QImage::Format_RGB888);
        QCOMPARE(last.size(), QSize(1190, 1684)); // A4 at 144 dpi
        QVERIFY(MuPdfUtil::renderPage(doc, pages, 2.0f).isNull()); // past the end: MuPDF's error
        QVERIFY(!doc.isUsable());
    }
}

void tst_PdfRender::thirtyOnePages()
{
    PdfWindow w(fixture(QStringLiteral("pages31.pdf")));
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    QSignalSpy failed(w.reader, &ZuPdfReader::sigLoadFailed);
    w.show();
    // wait() returns true only for a signal that arrives after it is called, so loading has to
    // finish from the event loop and not inside show().
    QVERIFY(loaded.wait(180000));
    const QString folder = w.reader->imageFolder();
    // A batch takes 30 pages: the first covers indexes 0 to 29, the second starts at 30 with the
    // single page left.
    QCOMPARE(w.reader->batchStarts(), QList<int>({ 0, 30 }));
    QCOMPARE(w.reader->pageCount(), 31);
    QStringList expected;
    for (int page = 1; page <= 31; ++page)
        expected << folder + QLatin1Char('/') + QString::number(page) + QStringLiteral(".png");
    QCOMPARE(rows(w.reader), expected);
    QCOMPARE(pictures(folder).size(), 31);
    QCOMPARE(failed.count(), 0);

    // One page from each batch, the first and the last. mutool and the file names count pages from
    // 1, hence the step back by one into the list.
    for (int page : { 1, 31 }) {
        const QString reference = m_work.filePath(QStringLiteral("mutool-%1.png").arg(page));
        QVERIFY(pdftest::mutoolRender(fixture(QStringLiteral("pages31.pdf")), page, reference));
        const QString verdict = pdftest::comparePng(expected.at(page - 1), reference);
        qInfo() << "page" << page << "against mutool:" << verdict;
        QVERIFY2(pdftest::samePicture(verdict, 50.0), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(verdict)));
    }
}

// Exactly one full batch: the load must be reported at its end, without an empty second batch
// starting at 30.
void tst_PdfRender::thirtyPages()
{
    PdfWindow w(fixture(QStringLiteral("pages30.pdf")));
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    int addedAtLoad = -1;
    // Reads the count at the moment of the signal; read after the wait, it could include pages
    // added later. It stays at -1 if the signal never comes.
    connect(w.reader, &ZuPdfReader::sigLoadfinished, w.reader, [&] { addedAtLoad = w.reader->pagesAdded(); });
    w.show();
    QVERIFY(loaded.wait(180000));
    QCOMPARE(addedAtLoad, 30);
    w.reader->waitForBatch();
    QTest::qWait(400); // longer than the pause before a further batch would start
    QCOMPARE(w.reader->batchStarts(), QList<int>({ 0 }));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(w.reader->listModel()->rowCount(), 30);
}

void tst_PdfRender::unshowable_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("user password") << fixture(QStringLiteral("encrypted.pdf"));
    QTest::newRow("cut in half") << fixture(QStringLiteral("cut.pdf"));
    QTest::newRow("no pages") << fixture(QStringLiteral("pages0.pdf"));
    QTest::newRow("text named .pdf") << m_work.filePath(QStringLiteral("notes.pdf"));
}

// Whether the file fails to open or opens without pages, the window reports one failure and leaves
// neither rows nor pictures. The wait after the batch gives a second signal or a further batch
// time to show up.
void tst_PdfRender::unshowable()
{
    QFETCH(QString, file);
    PdfWindow w(file);
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    QSignalSpy failed(w.reader, &ZuPdfReader::sigLoadFailed);
    w.show();
    QVERIFY(failed.wait(60000));
    w.reader->waitForBatch();
    QTest::qWait(400);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(w.reader->batchStarts().size(), 1);
    QCOMPARE(w.reader->listModel()->rowCount(), 0);
    QVERIFY(pictures(w.reader->imageFolder()).isEmpty());
}

void tst_PdfRender::bigPagesAreScaledDown_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("A4 keeps 144 dpi") << fixture(QStringLiteral("pages30.pdf")) << QSize(1190, 1684);
    QTest::newRow("14400 points square") << fixture(QStringLiteral("square14400.pdf")) << QSize(4096, 4096);
    // The long side sets the scale: 4096 / 14400 is about 0.284, and 300 points times that is
    // 85.3, so 85 pixels. A4 at double scale is 1684 high and stays below the limit.
    QTest::newRow("strip of 14400 x 300 points") << fixture(QStringLiteral("strip14400.pdf")) << QSize(4096, 85);
}

// At 144 dpi the biggest page would need 2.4 GB: it comes out within 4096 pixels a side, shape kept,
// and the window shows it.
void tst_PdfRender::bigPagesAreScaledDown()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    MuPdfUtil::Document doc;
    QVERIFY(doc.open(file));
    const QImage picture = MuPdfUtil::renderPage(doc, 0, 2.0f);
    // One pixel either way is allowed for rounding of the scaled sides.
    QVERIFY(qAbs(picture.width() - size.width()) <= 1 && qAbs(picture.height() - size.height()) <= 1);
    QVERIFY(qint64(picture.width()) * picture.height() <= MuPdfUtil::kMaxPagePixels);

    PdfWindow w(file);
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    w.show();
    QVERIFY(loaded.wait(180000));
    // Loads the file named by the first row, so the window's own picture must be on disk at full
    // size by the time the load is reported.
    QCOMPARE(QImage(rows(w.reader).first()).size(), picture.size());
}

// The rows cover a page inside the first batch, the very first page, and index 30, which is the
// whole of the second batch.
void tst_PdfRender::failedPageKeepsPlace_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<ZuPdfReader::PageFault>("fault");
    QTest::newRow("page 5 not rendered") << 4 << ZuPdfReader::PageFault::Render;
    QTest::newRow("page 5 not written") << 4 << ZuPdfReader::PageFault::Save;
    QTest::newRow("page 1 not rendered") << 0 << ZuPdfReader::PageFault::Render;
    QTest::newRow("page 31 not written") << 30 << ZuPdfReader::PageFault::Save;
}

// The failed page keeps its row, drawn as a grey error tile with a mark in its middle, and the second
// batch starts after the first 30.
void tst_PdfRender::failedPageKeepsPlace()
{
    QFETCH(int, index);
    QFETCH(ZuPdfReader::PageFault, fault);
    PdfWindow w(fixture(QStringLiteral("pages31.pdf")));
    // Set before show(), so the fault is in place when rendering begins.
    w.reader->setPageFaultForTest(index, fault);
    QSignalSpy loaded(w.reader, &ZuPdfReader::sigLoadfinished);
    w.show();
    QVERIFY(loaded.wait(180000));
    const QString folder = w.reader->imageFolder();
    QCOMPARE(w.reader->batchStarts(), QList<int>({ 0, 30 }));
    const QStringList listed = rows(w.reader);
    QCOMPARE(listed.size(), 31);
    // Row r still names page r + 1, so a failure shifts none of the later pages.
    for (int r = 0; r < 31; ++r)
        QCOMPARE(listed.at(r), folder + QLatin1Char('/') + QString::number(r + 1) + QStringLiteral(".png"));
    QVERIFY(!QFile::exists(listed.at(index)));
    QCOMPARE(pictures(folder).size(), 30);

    ZuPdfListItemDelegate *delegate = w.reader->itemDelegate();
    QVERIFY(delegate->itemSize().height() > 100);
    // Red appears in neither expected colour, so a spot the delegate leaves unpainted cannot pass
    // for the tile.
    QImage canvas(delegate->itemSize() + QSize(2, 2), QImage::Format_RGB32);
    canvas.fill(Qt::red);
    {
        // The inner block ends the painter before the canvas is read and saved.
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), delegate->itemSize());
        delegate->paint(&painter, option, w.reader->listModel()->index(index));
    }
    QCOMPARE(canvas.pixelColor(10, 10), QColor(0xe6, 0xe6, 0xe6));
    // Looks a sixteenth of the tile's width left of the middle: on a tile 800 wide the canvas is
    // 802, so x is 401 - 50 = 351.
    QCOMPARE(canvas.pixelColor(canvas.width() / 2 - delegate->itemSize().width() / 16, canvas.height() / 2),
        QColor(0x8a, 0x8a, 0x8a));
    // Both rows for index 4 write this same file, so the later one remains. It is for looking at;
    // a failed save does not fail the test.
    if (index == 4 && QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)))
        canvas.save(QStringLiteral(ZU_TEST_ARTEFACTS "/pdf-error-tile.png"));
}

// The page in hand is finished and counted, nothing after it is rendered and no batch follows.
void tst_PdfRender::stopDuringBatch()
{
    PdfWindow w(fixture(QStringLiteral("pages31.pdf")));
    connect(w.reader->listModel(), &QAbstractItemModel::rowsInserted, w.reader, [&] {
        if (w.reader->listModel()->rowCount() == 3)
            w.reader->stop();
    });
    // Connected after the lambda, and slots run in the order of connection: once this spy has
    // counted the third row, stop() has already been called.
    QSignalSpy rowsIn(w.reader->listModel(), &QAbstractItemModel::rowsInserted);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(rowsIn.count() >= 3, 120000);
    w.reader->waitForBatch();
    QTest::qWait(400);
    QCOMPARE(w.reader->listModel()->rowCount(), 3);
    // Compared with pagesAdded() and not with 3, because the page in hand at the stop may be
    // written without getting a row.
    QCOMPARE(pictures(w.reader->imageFolder()).size(), w.reader->pagesAdded());
    QVERIFY(w.reader->pagesAdded() < 30);
    QCOMPARE(w.reader->batchStarts(), QList<int>({ 0 }));
    QVERIFY(!w.reader->isLoaded());
}

// The window goes while its batch renders: the batch ends first, then the folder goes.
void tst_PdfRender::deleteDuringBatch()
{
    auto w = std::make_unique<PdfWindow>(fixture(QStringLiteral("pages31.pdf")));
    // Copied now, as the reader can no longer be asked once it has been deleted.
    const QString folder = w->reader->imageFolder();
    QVERIFY(QDir(folder).exists());
    QSignalSpy rowsIn(w->reader->listModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy destroyed(w->reader, &QObject::destroyed);
    connect(w->reader->listModel(), &QAbstractItemModel::rowsInserted, w->reader, [&] {
        // The lambda runs inside a signal of the reader's own model, so deletion is left to the
        // event loop; a direct delete would pull the reader away under the running call.
        if (w->reader->listModel()->rowCount() == 2)
            w->reader->deleteLater();
    });
    w->show();
    // destroyed comes from the QObject base, after the reader's own destructor has finished, so
    // the folder can be checked at once.
    QVERIFY(destroyed.wait(120000));
    QVERIFY(!QDir(folder).exists());
    w.reset();
    QTest::qWait(100); // results the batch had queued are dropped with the window
}

// The windows need the application object and event loop that this macro sets up. The moc include
// follows because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_PdfRender)
#include "tst_pdfrender.moc"
