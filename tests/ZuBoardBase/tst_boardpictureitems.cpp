// The board's picture and SVG items themselves: the board's XML save format in a temporary folder
// (one file per MD5, names from our own texts, hostile names kept inside the folder), the snapshot
// record and the original-info element, the memory policy (decoded only on a shown page, read again
// after a committed resize, at the device pixel ratio), copies, and how both look selected.
// The same program runs a second time with QT_SCALE_FACTOR=2.
#include "memorymanager.h"
#include "zubroadbrushobject.h"
#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"

#include <zucoregraphicsscene.h>
#include <zugraphicsdelegateframe.h>
#include <zugraphicsitemdelegate.h>
#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zuqtconvert.h>

#include <QDomDocument>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "goldenimage.h"
#include "sceneevents.h"
#include "testfiles.h"

namespace {

// The declared size of 240 x 160 is what svgItemRoundTrip() expects as the item's bounding
// rectangle.
const QByteArray kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160">)"
                        R"(<rect x="10" y="10" width="220" height="140" rx="20" fill="#3070c0"/>)"
                        R"(<circle cx="120" cy="80" r="50" fill="#f0c020"/></svg>)";
// 32 hex digits, the form that export accepts as a file name. No test computes it from a file, so
// the items are only ever shown to treat it as a text.
const QString kMd5 = QStringLiteral("00112233445566778899aabbccddeeff");

// One flat colour tells which file a pixmap was read from. 800 x 600 is twice the usual 400 x 300,
// so a run at ratio 2 still decodes without enlarging.
QImage solid(const QColor &colour)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Works in the pixmap's own pixels, so it needs no correction for the device pixel ratio.
QColor centreOf(const QPixmap &pixmap) { return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2); }

// Sorted by name and without folders, so a test can compare the whole content of a folder with an
// exact list.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

} // namespace

// The tests share one temporary folder of source pictures, made once by initTestCase(). Export
// folders are created next to these files, which is what lets the tests with hostile names point
// at real targets by "../".
class tst_BoardPictureItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exportWritesOneFilePerMd5AndImportRestores();
    void itemWithoutMd5GoesByItsUuid();
    void svgItemRoundTrip();
    void exportNamesComeFromOwnTexts_data();
    void exportNamesComeFromOwnTexts();
    void hostileFileNamesReadNothingOutside_data();
    void hostileFileNamesReadNothingOutside();
    void savedSizesBeyondTheBoardLeaveTheItemEmpty_data();
    void savedSizesBeyondTheBoardLeaveTheItemEmpty();
    void recordsAndOriginalInfo();
    void copiesKeepTheirParameters();
    void hiddenPagesHoldNoPictures();
    void committedResizeReadsTheFileAgain();
    void selectedItemsLook();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Width and height are the item's logical size, not that of the file, which is 800 x 600.
    std::unique_ptr<ZuGraphicsPixmapItem> picture(const QString &name, int width = 400, int height = 300)
    {
        auto item = std::make_unique<ZuGraphicsPixmapItem>();
        item->setPixmap(file(name), width, height);
        return item;
    }
    QTemporaryDir m_dir;
    QString m_export; // a fresh export folder per test
    // Creates the elements that the tests export into and import from; replaced before each test.
    QDomDocument m_document;
    double m_ratio = 1;
};

void tst_BoardPictureItems::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the base folder for configuration into the temporary one before any test makes an
    // item or a board, so the user's own settings stay out of the run.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    QVERIFY(solid(Qt::darkGreen).save(file(QStringLiteral("photo.png"))));
    // The target for the hostile names. No test may ever end up with this picture.
    QVERIFY(solid(Qt::magenta).save(file(QStringLiteral("outside.png"))));
    QVERIFY(testsupport::writeFile(file(QStringLiteral("shape.svg")), kSvg));
    m_ratio = qApp->devicePixelRatio();
    // Without this the second run could silently fall back to ratio 1 and repeat the first one.
    if (qgetenv("QT_SCALE_FACTOR") == "2")
        QCOMPARE(m_ratio, 2.0); // the run that shows pictures decoded at twice their size
}

// Runs before every data row too, but the folder is named after the test function only. Rows of
// one test therefore share a folder, and mkpath() also succeeds when it already exists.
void tst_BoardPictureItems::init()
{
    m_export = file(QStringLiteral("export-%1").arg(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(m_export));
    m_document = QDomDocument();
}

// No event loop runs between the tests, so objects given to deleteLater() would otherwise live on
// into the next one.
void tst_BoardPictureItems::cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void tst_BoardPictureItems::exportWritesOneFilePerMd5AndImportRestores()
{
    auto first = picture(QStringLiteral("photo.png"));
    first->setMd5(kMd5);
    first->setPos(120.5, -40);
    first->setZValue(7.25);
    first->setTransform(QTransform().rotate(30));
    first->setFlag(QGraphicsItem::ItemIsMovable, true);
    // 0x1000 | 0x10 is 4096 + 16, which the export writes as the decimal text 4112.
    first->delegate()->setZuFlags(0x1000 | 0x10);
    QDomElement a = m_document.createElement(QStringLiteral("pixItem"));
    // Does two things: it fills the element and puts the picture file into the folder. The element
    // then holds only the file's name, so import needs the folder again.
    first->exportItemXml(&m_document, &a, m_export);
    QCOMPARE(filesIn(m_export), QStringList({ kMd5 + QStringLiteral(".png") }));
    QCOMPARE(ZuQtConvert::readDomString(&a, QStringLiteral("pix")), kMd5 + QStringLiteral(".png"));
    QCOMPARE(ZuQtConvert::readDomString(&a, QStringLiteral("width")), QStringLiteral("400"));
    QCOMPARE(ZuQtConvert::readDomString(&a, QStringLiteral("delegateFlags")), QStringLiteral("4112"));

    // A second item of the same file finds it there and leaves it as it is.
    QVERIFY(testsupport::writeFile(QDir(m_export).filePath(kMd5 + QStringLiteral(".png")), "kept"));
    auto second = picture(QStringLiteral("photo.png"), 200, 100);
    second->setMd5(kMd5);
    QDomElement b = m_document.createElement(QStringLiteral("pixItem"));
    second->exportItemXml(&m_document, &b, m_export);
    QCOMPARE(filesIn(m_export).size(), 1);
    QCOMPARE(testsupport::readFile(QDir(m_export).filePath(kMd5 + QStringLiteral(".png"))), QByteArray("kept"));

    // The import below has to find a real picture again. QFile::copy() does not overwrite, so the
    // text file must go first.
    QVERIFY(QFile::remove(QDir(m_export).filePath(kMd5 + QStringLiteral(".png"))));
    QVERIFY(QFile::copy(file(QStringLiteral("photo.png")), QDir(m_export).filePath(kMd5 + QStringLiteral(".png"))));
    ZuGraphicsPixmapItem restored;
    restored.importItemXml(&m_document, &a, m_export);
    QCOMPARE(restored.uuid(), first->uuid());
    QCOMPARE(restored.md5(), kMd5);
    QCOMPARE(restored.pos(), QPointF(120.5, -40));
    QCOMPARE(restored.zValue(), 7.25);
    // The transform passes through text, so a rounding difference is allowed; for 30 degrees m12
    // is the sine, 0.5.
    QVERIFY(qFuzzyCompare(restored.transform().m12(), first->transform().m12()));
    QVERIFY(restored.flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(restored.delegate()->zuflags(), 0x1000 | 0x10);
    QCOMPARE(restored.size(), QSizeF(400, 300));
    QCOMPARE(restored.pixmap(), QDir(m_export).filePath(kMd5 + QStringLiteral(".png")));
    // Size and pixmap are counted differently: size() stays at 400 x 300, while the pixmap has 800
    // x 600 pixels at ratio 2.
    QCOMPARE(restored.pixmapEx().size(), QSize(400, 300) * m_ratio);
    QCOMPARE(centreOf(restored.pixmapEx()), QColor(Qt::darkGreen));
}

// Without an MD5 text the file goes by the uuid, and the import takes that name as the MD5 text.
void tst_BoardPictureItems::itemWithoutMd5GoesByItsUuid()
{
    auto item = picture(QStringLiteral("photo.png"));
    QDomElement element = m_document.createElement(QStringLiteral("pixItem"));
    item->exportItemXml(&m_document, &element, m_export);
    const QString name = item->uuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    QCOMPARE(filesIn(m_export), QStringList({ name }));
    ZuGraphicsPixmapItem restored;
    restored.importItemXml(&m_document, &element, m_export);
    // The restored item does not end up without an MD5 text: the base name of its file, here the
    // first item's uuid, becomes one.
    QCOMPARE(restored.md5(), item->uuid().toString(QUuid::WithoutBraces));
    QCOMPARE(restored.pixmapEx().size(), QSize(400, 300) * m_ratio);
}

void tst_BoardPictureItems::svgItemRoundTrip()
{
    ZuGraphicsSvgItem item;
    item.setSvgPixmap(file(QStringLiteral("shape.svg")), nullptr);
    item.setMd5(kMd5);
    item.setPos(5, 6);
    item.delegate()->setZuFlags(5284);
    QDomElement element = m_document.createElement(QStringLiteral("svgItem"));
    item.exportItemXml(&m_document, &element, m_export);
    QCOMPARE(filesIn(m_export), QStringList({ kMd5 + QStringLiteral(".svg") }));
    // Unlike a picture, an SVG item saves no width. Its size comes back from the drawing itself,
    // as the bounding rectangle below shows.
    QVERIFY(ZuQtConvert::readDomString(&element, QStringLiteral("width")).isEmpty());
    {
        // The inner scope ends the restored item before its renderer is deleted from the manager
        // below.
        ZuGraphicsSvgItem restored;
        restored.importItemXml(&m_document, &element, m_export);
        QCOMPARE(restored.md5(), kMd5);
        QCOMPARE(restored.pos(), QPointF(5, 6));
        QCOMPARE(restored.delegate()->zuflags(), 5284);
        QCOMPARE(restored.svgPixmap(), QDir(m_export).filePath(kMd5 + QStringLiteral(".svg")));
        QCOMPARE(restored.boundingRect().size(), QSizeF(240, 160));
        // Comparing pointers shows that the item uses the manager's renderer for this MD5. The
        // empty path leaves the MD5 as the only way to find it.
        QCOMPARE(restored.svgRender(), MemoryManager::getInstance()->getSvgRender(kMd5, QString()));
    }
    // The manager is shared by the whole process, so an entry left under kMd5 could reach a later
    // test.
    MemoryManager::getInstance()->deleteSvgRender(kMd5);
}

void tst_BoardPictureItems::exportNamesComeFromOwnTexts_data()
{
    QTest::addColumn<QString>("md5");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected"); // "<uuid>" stands for the item's uuid
    // Two rules are tested apart. A text that is not 32 hex digits is replaced by the uuid, while
    // a suffix that does not qualify is dropped: "photo.p;ng" is saved under the bare MD5 text.
    // Capitals are kept as they are.
    QTest::newRow("an MD5 text and its suffix") << kMd5 << QStringLiteral("photo.png") << kMd5 + QStringLiteral(".png");
    QTest::newRow("an MD5 text in capitals") << kMd5.toUpper() << QStringLiteral("photo.png")
                                             << kMd5.toUpper() + QStringLiteral(".png");
    QTest::newRow("a path for an MD5 text") << QStringLiteral("../../escaped") << QStringLiteral("photo.png")
                                            << QStringLiteral("<uuid>.png");
    QTest::newRow("31 digits") << kMd5.left(31) << QStringLiteral("photo.png") << QStringLiteral("<uuid>.png");
    QTest::newRow("a suffix with a separator") << kMd5 << QStringLiteral("photo.p;ng") << kMd5;
    QTest::newRow("no suffix") << kMd5 << QStringLiteral("photo") << kMd5;
}

void tst_BoardPictureItems::exportNamesComeFromOwnTexts()
{
    QFETCH(QString, md5);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // Each row needs a folder of its own, because several rows produce names from the same MD5
    // text and the last check expects exactly one file.
    m_export = file(QStringLiteral("names-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(m_export));
    // The odd source names are copies of the same PNG, so only the name differs between the rows.
    if (!QFileInfo::exists(file(source)))
        QVERIFY(QFile::copy(file(QStringLiteral("photo.png")), file(source)));
    auto item = picture(source);
    item->setMd5(md5);
    QDomElement element = m_document.createElement(QStringLiteral("pixItem"));
    item->exportItemXml(&m_document, &element, m_export);
    // The uuid is known only once the item exists, so the data rows carry a placeholder.
    expected.replace(QStringLiteral("<uuid>"), item->uuid().toString(QUuid::WithoutBraces));
    QCOMPARE(ZuQtConvert::readDomString(&element, QStringLiteral("pix")), expected);
    // The exact list proves that the file went into this folder under the expected name and that
    // nothing else was written there.
    QCOMPARE(filesIn(m_export), QStringList({ expected }));
}

void tst_BoardPictureItems::hostileFileNamesReadNothingOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // From the export folder, "../outside.png" leads to the existing magenta picture one level up.
    QTest::newRow("up and out") << QStringLiteral("../outside.png") << QStringLiteral("pix");
    // file() already works here, since QtTest calls the data functions after initTestCase().
    QTest::newRow("absolute") << file(QStringLiteral("outside.png")) << QStringLiteral("pix");
    QTest::newRow("empty") << QString() << QStringLiteral("pix");
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("pix");
    QTest::newRow("an SVG up and out") << QStringLiteral("../shape.svg") << QStringLiteral("svg");
    QTest::newRow("an absolute SVG") << file(QStringLiteral("shape.svg")) << QStringLiteral("svg");
}

// The export folder lies beside the files the hostile names point at: a name that left the folder
// would find them.
void tst_BoardPictureItems::hostileFileNamesReadNothingOutside()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QDomElement element = m_document.createElement(kind + QStringLiteral("Item"));
    // kind is both the start of the item's tag and the name of the child element that holds the
    // file name: "pix" for pictures, "svg" for drawings.
    ZuQtConvert::insertDomString(&m_document, &element, kind, name);
    // An ordinary size, so that only the file name can be the reason for an empty item.
    ZuQtConvert::insertDomString(&m_document, &element, QStringLiteral("width"), QStringLiteral("400"));
    ZuQtConvert::insertDomString(&m_document, &element, QStringLiteral("height"), QStringLiteral("300"));
    if (kind == QLatin1String("pix")) {
        ZuGraphicsPixmapItem item;
        item.importItemXml(&m_document, &element, m_export);
        QVERIFY(item.pixmapEx().isNull());
        // The slash matters: without it, a sibling folder whose name merely begins with that of
        // the export folder would count as inside.
        QVERIFY2(item.pixmap().isEmpty() || item.pixmap().startsWith(m_export + QLatin1Char('/')), qPrintable(item.pixmap()));
    } else {
        ZuGraphicsSvgItem item;
        item.importItemXml(&m_document, &element, m_export);
        // Having no renderer and having one that loaded nothing are both accepted.
        QVERIFY(!item.svgRender() || !item.svgRender()->isValid());
        QVERIFY(item.svgPixmap().isEmpty() || item.svgPixmap().startsWith(m_export + QLatin1Char('/')));
        // The import may have registered a renderer under the MD5 text it took from the file name;
        // removing it keeps the rows apart.
        MemoryManager::getInstance()->deleteSvgRender(item.md5());
    }
}

void tst_BoardPictureItems::savedSizesBeyondTheBoardLeaveTheItemEmpty_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // Each row breaks the size in another way. 1e300 does not fit an int, 2e7 fits but exceeds
    // 2^24 = 16777216, and NaN is neither above nor below any limit, so an upper bound alone would
    // let it through.
    QTest::newRow("width beyond an int") << QStringLiteral("1e300") << QStringLiteral("300");
    QTest::newRow("height beyond 2^24") << QStringLiteral("400") << QStringLiteral("2e7");
    QTest::newRow("width not a number") << QStringLiteral("nan") << QStringLiteral("300");
}

// The file is there: only the size keeps the item from reading it.
void tst_BoardPictureItems::savedSizesBeyondTheBoardLeaveTheItemEmpty()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    const QString saved = QDir(m_export).filePath(kMd5 + QStringLiteral(".png")); // one folder for every row
    // The first row copies the file and the later ones find it, since QFile::copy() would fail on
    // an existing target.
    QVERIFY(QFileInfo::exists(saved) || QFile::copy(file(QStringLiteral("photo.png")), saved));
    QDomElement element = m_document.createElement(QStringLiteral("pixItem"));
    ZuQtConvert::insertDomString(&m_document, &element, QStringLiteral("pix"), kMd5 + QStringLiteral(".png"));
    ZuQtConvert::insertDomString(&m_document, &element, QStringLiteral("width"), width);
    ZuQtConvert::insertDomString(&m_document, &element, QStringLiteral("height"), height);
    // Has to come before the import. It keeps the expected warning out of the log and also fails
    // the test if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("picture item left empty: its size is beyond the board")));
    ZuGraphicsPixmapItem item;
    item.importItemXml(&m_document, &element, m_export);
    QCOMPARE(item.size(), QSizeF(0, 0));
    QVERIFY(item.pixmap().isEmpty());
    QVERIFY(item.pixmapEx().isNull());
}

void tst_BoardPictureItems::recordsAndOriginalInfo()
{
    auto item = picture(QStringLiteral("photo.png"));
    item->setNetworkUrl(QStringLiteral("http://files/photo.png"));
    item->setPos(12.5, -7.25);
    item->setZValue(1.23456789);
    QJsonObject record;
    item->setSnaphotData(record);
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order of insertion.
    QCOMPARE(record.keys(), QStringList({ "dataid", "dx", "dy", "height", "url", "width", "zValue" }));
    // The z value is stored as a text with six significant digits, so 1.23456789 becomes
    // "1.23457", while positions and sizes stay JSON numbers.
    QCOMPARE(record["zValue"], QJsonValue(QStringLiteral("1.23457")));
    QCOMPARE(record["dx"], QJsonValue(12.5));
    QCOMPARE(record["height"], QJsonValue(300.0));
    QCOMPARE(record["dataid"].toString(), item->uuid().toString(QUuid::WithoutBraces));

    QDomElement info = m_document.createElement(QStringLiteral("pixItem"));
    item->exportOriginalInfoXml(&m_document, &info);
    QCOMPARE(info.attribute(QStringLiteral("id")), item->uuid().toString(QUuid::WithoutBraces));
    QStringList children;
    for (QDomElement child = info.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children << child.tagName() + QLatin1Char('=') + child.text();
    // This list, unlike the keys above, follows the document order, so the order in which the
    // export adds the children is fixed too.
    QCOMPARE(children, QStringList({ "url=http://files/photo.png", "zValue=1.23457", "pos=12.5,-7.25" }));

    // No file is loaded here: the record of a drawing has no width or height, and its keys do not
    // depend on a source.
    ZuGraphicsSvgItem drawing;
    drawing.setZValue(-3);
    QJsonObject svgRecord;
    drawing.setSnaphotData(svgRecord);
    QCOMPARE(svgRecord.keys(), QStringList({ "dataid", "dx", "dy", "url", "zValue" }));
    QCOMPARE(svgRecord["zValue"], QJsonValue(QStringLiteral("-3")));
    QDomElement svgInfo = m_document.createElement(QStringLiteral("svgItem"));
    drawing.exportOriginalInfoXml(&m_document, &svgInfo);
    QCOMPARE(ZuQtConvert::readDomString(&svgInfo, QStringLiteral("zValue")), QStringLiteral("-3"));
}

void tst_BoardPictureItems::copiesKeepTheirParameters()
{
    auto item = picture(QStringLiteral("photo.png"), 300, 200);
    item->setMd5(kMd5);
    item->setPos(30, 40);
    item->setZValue(4);
    item->setProperty("opacity", 0.5);
    item->delegate()->setZuFlags(0x1010);
    // deepCopy() hands over a bare pointer that the caller must delete. The cast below only looks
    // at the same object, and from there on the local name hides the picture() helper.
    std::unique_ptr<ZuItem> copy(item->deepCopy());
    auto *picture = dynamic_cast<ZuGraphicsPixmapItem *>(copy.get());
    QVERIFY(picture);
    QCOMPARE(item->opacity(), 0.5);
    QCOMPARE(picture->size(), QSizeF(300, 200));
    QCOMPARE(picture->pixmap(), item->pixmap());
    QCOMPARE(picture->md5(), kMd5);
    QCOMPARE(picture->pos(), QPointF(30, 40));
    QCOMPARE(picture->zValue(), 4.0);
    QCOMPARE(picture->delegate()->zuflags(), 0x1010);
    // The one thing that must not be copied: the uuid identifies an item in exports and records.
    QVERIFY(picture->uuid() != item->uuid());

    ZuGraphicsSvgItem drawing;
    drawing.setSvgPixmap(file(QStringLiteral("shape.svg")), nullptr);
    drawing.copyItemParameters(picture); // another class: nothing happens
    QCOMPARE(picture->pos(), QPointF(30, 40));
    std::unique_ptr<ZuItem> svgCopy(drawing.deepCopy());
    auto *copied = dynamic_cast<ZuGraphicsSvgItem *>(svgCopy.get());
    QVERIFY(copied);
    QCOMPARE(copied->svgRender(), drawing.svgRender()); // shared, not parsed again
    QCOMPARE(copied->delegate()->zuflags(), drawing.delegate()->zuflags());
}

// A page that is not shown holds its pictures undecoded; shown again, they are read at their size.
void tst_BoardPictureItems::hiddenPagesHoldNoPictures()
{
    ZuBroadBrushObject board;
    board.setViewMove(0, 0, 1000, 600);
    board.showScreen();
    board.addPixmapItem(file(QStringLiteral("photo.png")), QSize(400, 300));
    auto *item = dynamic_cast<ZuGraphicsPixmapItem *>(board.view()->zuScene()->getFastAccessItems().first());
    QVERIFY(item);
    QVERIFY(!item->pixmapEx().isNull());
    // The new page takes the place of the first one, which alone makes the item drop its pixmap;
    // nothing is called on the item itself.
    board.addScene(true);
    QVERIFY(item->pixmapEx().isNull());
    board.jumpScene(0);
    QCOMPARE(item->pixmapEx().size(), QSize(400, 300) * m_ratio);
    // Off every page the picture goes too, and comes back with the next page.
    board.view()->zuScene()->removeItem(item, false);
    QVERIFY(item->pixmapEx().isNull());
    board.view()->zuScene()->addItem(item);
    QCOMPARE(item->pixmapEx().size(), QSize(400, 300) * m_ratio);
}

// Edits of a framed picture: a committed resize through the frame's corner reads the file again at the new size, a move
// does not read it at all (the file is swapped for another colour in between to tell).
void tst_BoardPictureItems::committedResizeReadsTheFileAgain()
{
    const QString path = file(QStringLiteral("swapped.png"));
    // Green is the content at the time of the first read. The same path is overwritten with red
    // later, so the colour tells whether the file was read again.
    QVERIFY(solid(Qt::darkGreen).save(path));
    ZuGraphicsScene page;
    QUndoStack stack;
    page.setUndoStack(&stack);
    // Keeping the aspect ratio is why the drag below shrinks the frame at 4:3. The item becomes
    // the page's with addItem().
    auto *item = new ZuGraphicsPixmapItem(nullptr, ZuResizableEdges | ZuResizableCorners | ZuKeepAspectRatio);
    // The default minimum grows with the ratio: 320 x 180 at ratio 2.
    QCOMPARE(item->delegate()->getMinSize(), QSizeF(160, 90) * m_ratio);
    item->delegate()->setMinSize(QSizeF(160, 90)); // 200 x 150 lies below the minimum at ratio 2
    item->setPixmap(path, 400, 300);
    item->setFlag(QGraphicsItem::ItemIsMovable);
    page.addItem(item);
    item->setSelected(true);
    // The frame and its handles exist only after this call, so it comes before everything that
    // goes through frame().
    item->delegate()->createControls();
    item->delegate()->frame()->setOperationMode(ZuGraphicsDelegateFrame::Resizing);
    item->delegate()->showControls();
    QVERIFY(solid(Qt::red).save(path));
    const QList<QGraphicsItem *> handles = item->delegate()->frame()->handles();
    // Maps at the time of the call, so the point is right even after the item has moved.
    auto centreOfHandle = [&handles](int index) {
        return handles.at(index)->mapToScene(handles.at(index)->boundingRect().center());
    };

    // A move, as the view's select tool frames it in one undo step.
    item->delegate()->startUndoStep();
    item->setPos(50, 60);
    item->delegate()->commitUndoStep(0, 1);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(centreOf(item->pixmapEx()), QColor(Qt::darkGreen));
    // Without the ratio, because this is still the pixmap that setPixmap() read before the move.
    // After the resize the size is expected times m_ratio.
    QCOMPARE(item->pixmapEx().size(), QSize(400, 300));

    // Index of the bottom right corner in the frame's list of handles; a change of that order
    // would drag another handle.
    const int bottomRight = 5;
    const QPointF corner = centreOfHandle(bottomRight);
    // Both points lie on the 4:3 diagonal, so the ratio does not alter them. The last one takes
    // 200 x 150 off 400 x 300 and leaves 200 x 150.
    ZuSceneEvents::drag(item->delegate()->frame(), corner, { corner - QPointF(100, 75), corner - QPointF(200, 150) });
    QCOMPARE(item->size(), QSizeF(200, 150));
    // The drag had two moves but adds a single undo step.
    QCOMPARE(stack.count(), 2);
    QCOMPARE(item->pixmapEx().size(), QSize(200, 150) * m_ratio);
    QCOMPARE(centreOf(item->pixmapEx()), QColor(Qt::red));
}

void tst_BoardPictureItems::selectedItemsLook()
{
    if (m_ratio != 1)
        QSKIP("the golden is drawn at ratio 1");
    ZuBroadBrushObject board;
    board.setBackgroundColor(Qt::white);
    board.setViewMove(0, 0, 1920, 1080);
    // Scroll bars would take space from the view and show up in the golden.
    board.view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    board.setVerticalScrollBarVisible(false);
    board.view()->zuScene()->setSceneRect(0, 0, 1920, 1080);
    board.showScreen();
    board.scaleView(960, 540, true);
    // Half of 1920 x 1080. Checked first, because a view of another size could not match the
    // golden in any case.
    QCOMPARE(board.view()->size(), QSize(960, 540));
    board.addPixmapItem(file(QStringLiteral("photo.png")), QSize(0, 0), 0, false, QString(), QString(), QPointF(300, 300));
    board.addPixmapItem(file(QStringLiteral("shape.svg")), QSize(0, 0), 0, false, QString(), QString(), QPointF(1200, 400));
    // Selected as the select tool leaves them: each with its frame and buttons.
    for (QGraphicsItem *item : board.view()->zuScene()->getFastAccessItems()) {
        item->setSelected(true);
        // The cast is not checked, so this relies on the board holding nothing but the two items
        // added above.
        ZuGraphicsItemDelegate *delegate = dynamic_cast<ZuGraphicsItem *>(item)->delegate();
        delegate->createControls();
        delegate->showControls();
    }
    QTest::qWait(50);
    const QImage shot = board.view()->grab().toImage();
    const QString artefacts = QStringLiteral(ZU_TEST_ARTEFACTS);
    QDir().mkpath(artefacts);
    // Saved before the comparison, so that a failed run leaves its picture behind to look at.
    shot.save(artefacts + QStringLiteral("/boardpictureitems-selected.png"));
    QVERIFY(testsupport::matchesGolden(shot, QFINDTESTDATA("data"), QStringLiteral("pictureitems_selected.png")));
}

// The full application, as the tests use pixmaps and show widgets.
QTEST_MAIN(tst_BoardPictureItems)
#include "tst_boardpictureitems.moc"
