// Pictures and SVG drawings on a board: size, place and z of added items, the uuid rule, the file's
// MD5 reaching the item, shared SVG renderers and their cache depths, records of removed pictures,
// the items' snapshot records, and pictures too large to decode.
#include "memorymanager.h"
#include "zubroadbrushobject.h"
#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>

#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "sceneitems.h"
#include "testfiles.h"

#include <zlib.h>

namespace {

using testsupport::itemsOf;
using testsupport::writeFile;

// The two raw literals join into one drawing. Its declared 120 x 80 is what the SVG row of
// placement_data() expects, which puts the centred item at (-60, -40).
const QByteArray kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80">)"
                        R"(<rect width="120" height="80" fill="red"/></svg>)";

// Hashes the whole file and returns 32 lowercase hex digits, the form in which the items' md5() is
// compared.
QString md5Of(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
}

// Builds one PNG chunk as payload length, type, payload and CRC, both numbers big-endian. An empty
// IEND chunk comes to 4 + 4 + 0 + 4 = 12 bytes.
QByteArray pngChunk(const QByteArray &type, const QByteArray &payload)
{
    const QByteArray body = type + payload;
    char length[4], crc[4];
    // The length counts the payload alone: 13 for the IHDR made below, although body is then 17
    // bytes long.
    qToBigEndian(quint32(payload.size()), length);
    // The CRC covers type and payload but not the length. It has to be right, or a reader may
    // reject the chunk before it looks at the claimed size.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc);
    return QByteArray(length, 4) + body + QByteArray(crc, 4);
}

// A PNG whose header claims width x height; it holds no pixels at all.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    // Width fills the first four bytes and height the last four, high byte first: 9000 is stored
    // as 00 00 23 28.
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    // The explicit 5 is needed because the literal contains zero bytes; without it QByteArray
    // would stop at the first one and keep two bytes. With the 8 size bytes this makes the 13 that
    // an IHDR must have.
    const QByteArray ihdr = QByteArray(size, 8) + QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", QByteArray())
        + pngChunk("IEND", QByteArray());
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each test
// row. The files in m_dir are written once and shared, so a test must not change them; the board
// is new each time.
class tst_BoardPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placement_data();
    void placement();
    void oneItemPerUuid();
    void md5ReachesTheItemAndSvgFilesShareARenderer();
    void cacheDepths();
    void removedPicturesCountOnceEach();
    void snapshotRecords();
    void picturesTooLargeAreNotDecoded();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Lives as long as the test object and removes its files when that is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<ZuBroadBrushObject> m_board;
};

void tst_BoardPictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to be set before the first board exists, so that configuration Qt looks up through this
    // variable comes from the temporary folder and not from the user's home.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    // 800 x 600 is exactly twice the 400 x 300 that rows without a given size expect.
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(file(QStringLiteral("photo.png"))));
    // QImage::save() does not create folders, so this one must exist first.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("svgs")));
    QVERIFY(picture.save(file(QStringLiteral("svgs/photo.png"))));
    // The format is named because save() would otherwise derive it from the suffix. The result is
    // PNG data under an SVG name.
    QVERIFY(picture.save(file(QStringLiteral("PHOTO.SVG")), "PNG"));
    QVERIFY(writeFile(file(QStringLiteral("shape.svg")), kSvg));
    // Only a few dozen bytes on disk, but decoding it at 4 bytes a pixel would take 9000 x 9000 x
    // 4 = 324 million bytes.
    QVERIFY(writeFile(file(QStringLiteral("huge.png")), pngHeaderClaiming(9000, 9000)));
}

void tst_BoardPictures::init()
{
    m_board = std::make_unique<ZuBroadBrushObject>();
    m_board->setUuid(QStringLiteral("board-1"));
    m_board->setViewMove(0, 0, 1000, 600);
    m_board->showScreen();
}

void tst_BoardPictures::cleanup()
{
    m_board.reset();
    // processEvents() leaves deferred deletes alone, so objects released with deleteLater() are
    // destroyed here and do not linger into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first four columns are what addPixmapItem() is given; type, shown and placed are what the
// item must then report.
void tst_BoardPictures::placement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("type");
    QTest::addColumn<QSizeF>("shown");
    QTest::addColumn<QPointF>("placed");
    QTest::newRow("half the file's size") << QStringLiteral("photo.png") << QSize(0, 0) << false << QPointF(0, 0)
                                          << ZuGraphicsPixmapItem::kType << QSizeF(400, 300) << QPointF(0, 0);
    // Centring wins over the position: (50, 50) is passed, yet the item lands at minus half its
    // shown size, (-200, -150).
    QTest::newRow("centred") << QStringLiteral("photo.png") << QSize(0, 0) << true << QPointF(50, 50) << ZuGraphicsPixmapItem::kType
                             << QSizeF(400, 300) << QPointF(-200, -150);
    // Truncation is told apart from other conversions by the negative value: -3.7 becomes -3,
    // where rounding or flooring would give -4.
    QTest::newRow("position cut toward zero") << QStringLiteral("photo.png") << QSize(0, 0) << false << QPointF(10.9, -3.7)
                                              << ZuGraphicsPixmapItem::kType << QSizeF(400, 300) << QPointF(10, -3);
    // A given size is taken as it is, neither halved nor fitted to the file's 4:3 proportions.
    QTest::newRow("a size given") << QStringLiteral("photo.png") << QSize(200, 100) << false << QPointF(0, 0)
                                  << ZuGraphicsPixmapItem::kType << QSizeF(200, 100) << QPointF(0, 0);
    // The folder name alone makes this an SVG item, although the file is a PNG. The invalid
    // QSizeF() tells placement() to check no size.
    QTest::newRow("a picture in a folder named svgs") << QStringLiteral("svgs/photo.png") << QSize(0, 0) << false << QPointF(0, 0)
                                                      << ZuGraphicsSvgItem::kType << QSizeF() << QPointF(0, 0);
    // The suffix test is case-sensitive, so this goes the picture's way, and its PNG content
    // decodes despite the name.
    QTest::newRow("SVG in capitals is a picture") << QStringLiteral("PHOTO.SVG") << QSize(0, 0) << false << QPointF(0, 0)
                                                  << ZuGraphicsPixmapItem::kType << QSizeF(400, 300) << QPointF(0, 0);
    // Unlike a picture, a drawing keeps its full declared size when none is given.
    QTest::newRow("an SVG drawing, centred") << QStringLiteral("shape.svg") << QSize(0, 0) << true << QPointF(0, 0)
                                             << ZuGraphicsSvgItem::kType << QSizeF(120, 80) << QPointF(-60, -40);
}

void tst_BoardPictures::placement()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, center);
    QFETCH(QPointF, pos);
    QFETCH(int, type);
    QFETCH(QSizeF, shown);
    QFETCH(QPointF, placed);
    m_board->addPixmapItem(file(name), size, 0, center, QString(), QStringLiteral("http://files/x"), pos);
    const QList<QGraphicsItem *> items = m_board->view()->zuScene()->getFastAccessItems();
    QCOMPARE(items.size(), 1);
    QGraphicsItem *item = items.first();
    QCOMPARE(item->type(), type);
    QCOMPARE(item->pos(), placed);
    QCOMPARE(item->zValue(), -1.0);
    // The cast picks the checks: pictures have a size of their own, a pixmap and an address, while
    // drawings are measured by their bounding rectangle.
    if (auto *picture = dynamic_cast<ZuGraphicsPixmapItem *>(item)) {
        QCOMPARE(picture->size(), shown);
        QCOMPARE(picture->pixmapEx().size(), shown.toSize()); // decoded at the shown size
        QCOMPARE(picture->networkUrl(), QStringLiteral("http://files/x"));
    } else if (shown.isValid()) {
        QCOMPARE(item->boundingRect().size(), shown);
    }
}

void tst_BoardPictures::oneItemPerUuid()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_board->addPixmapItem(file(QStringLiteral("photo.png")), QSize(0, 0), 0, false, uuid);
    // A different file under the same uuid still adds nothing: the uuid decides, not the path.
    m_board->addPixmapItem(file(QStringLiteral("shape.svg")), QSize(0, 0), 0, false, uuid);
    QCOMPARE(m_board->view()->zuScene()->getFastAccessItems().size(), 1);
    // Two queued calls for one uuid, as two downloads of one record would make: the first reads its
    // picture with events flowing, so the second runs meanwhile.
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (int i = 0; i < 2; ++i) {
        QMetaObject::invokeMethod(m_board.get(), "addPixmapItem", Qt::QueuedConnection,
            Q_ARG(QString, file(QStringLiteral("photo.png"))), Q_ARG(QSize, QSize(0, 0)), Q_ARG(int, 0),
            Q_ARG(bool, false), Q_ARG(QString, other), Q_ARG(QString, QString()), Q_ARG(QPointF, QPointF()),
            Q_ARG(int, -1));
    }
    // Delivers both queued calls to the board at once; processEvents() then handles what they may
    // have posted in turn.
    QCoreApplication::sendPostedEvents(m_board.get(), QEvent::MetaCall);
    QCoreApplication::processEvents();
    // One item from the direct calls above and one for the two queued calls.
    QCOMPARE(m_board->view()->zuScene()->getFastAccessItems().size(), 2);
}

void tst_BoardPictures::md5ReachesTheItemAndSvgFilesShareARenderer()
{
    m_board->addPixmapItem(file(QStringLiteral("photo.png")));
    // Each drawing needs its own uuid, or the second would be turned away as a duplicate.
    m_board->addPixmapItem(file(QStringLiteral("shape.svg")), QSize(0, 0), 0, false, QUuid::createUuid().toString());
    m_board->addPixmapItem(file(QStringLiteral("shape.svg")), QSize(0, 0), 0, false, QUuid::createUuid().toString());
    QGraphicsScene *page = m_board->view()->zuScene();
    const QList<ZuGraphicsSvgItem *> drawings = itemsOf<ZuGraphicsSvgItem>(page);
    QCOMPARE(drawings.size(), 2);
    QCOMPARE(itemsOf<ZuGraphicsPixmapItem>(page).size(), 1);
    ZuGraphicsPixmapItem *picture = itemsOf<ZuGraphicsPixmapItem>(page).first();
    // The hash may arrive after addPixmapItem() has returned, so the test polls for it, for up to
    // 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(picture->md5(), md5Of(file(QStringLiteral("photo.png"))), 30000);
    const QString svgMd5 = md5Of(file(QStringLiteral("shape.svg")));
    QTRY_COMPARE_WITH_TIMEOUT(drawings.at(0)->md5(), svgMd5, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(drawings.at(1)->md5(), svgMd5, 30000);
    QCOMPARE(drawings.at(0)->svgRender(), drawings.at(1)->svgRender());
    // The item must draw with the very renderer it shares, not with a private one loaded from the
    // same file.
    QCOMPARE(drawings.at(0)->renderer(), drawings.at(0)->svgRender().get());
    QCOMPARE(MemoryManager::getInstance()->getSvgDepth(svgMd5), 3); // the cache and two items
    // The cache is shared by the whole process, so the entry would outlast this test if it stayed.
    MemoryManager::getInstance()->deleteSvgRender(svgMd5);
}

// The depth counts holders of a renderer, the cache included: 0 for an unknown key, 2 for the
// cache and first, 3 once second joins them.
void tst_BoardPictures::cacheDepths()
{
    MemoryManager *cache = MemoryManager::getInstance();
    const QString key = QStringLiteral("depth-key");
    const QString path = file(QStringLiteral("shape.svg"));
    QCOMPARE(cache->getSvgDepth(key), 0);
    auto first = cache->getSvgRender(key, path);
    QVERIFY(first->isValid());
    QCOMPARE(cache->getSvgDepth(key), 2);
    // The path does not exist, so getting the same renderer back shows that a known key is
    // answered without reading the file.
    auto second = cache->getSvgRender(key, QStringLiteral("/not/read/again.svg"));
    QCOMPARE(second, first);
    QCOMPARE(cache->getSvgDepth(key), 3);
    second.reset();
    QCOMPARE(cache->getSvgDepth(key), 2);
    cache->deleteSvgRender(key);
    QCOMPARE(cache->getSvgDepth(key), 0);
    QVERIFY(first->isValid()); // a holder keeps its copy
    // With the entry gone the file is loaded again, giving a new object while first still holds
    // the old one.
    auto fresh = cache->getSvgRender(key, path);
    QVERIFY(fresh != first);
    cache->deleteSvgRender(key);
}

void tst_BoardPictures::removedPicturesCountOnceEach()
{
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString svg = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_board->addPixmapItem(file(QStringLiteral("photo.png")), QSize(0, 0), 0, false, a);
    m_board->addPixmapItem(file(QStringLiteral("photo.png")), QSize(0, 0), 0, false, b);
    m_board->addPixmapItem(file(QStringLiteral("shape.svg")), QSize(0, 0), 0, false, svg);
    // Records the uuids of the pictures on the board, a and b, but not that of the drawing.
    m_board->recordRemovePixmapItemUuid();
    QVERIFY(!m_board->itemIsRemove(svg));
    QVERIFY(!m_board->itemIsRemove(QStringLiteral("unknown")));
    // Asking uses up the record: the first query for a uuid finds it, the second does not.
    for (const QString &uuid : { a, b }) {
        QVERIFY(m_board->itemIsRemove(uuid));
        QVERIFY(!m_board->itemIsRemove(uuid));
    }
    // A drawing's uuid can still be recorded by hand, and it too is reported just once.
    m_board->appendRemovePixmapItem(svg);
    QVERIFY(m_board->itemIsRemove(svg, true));
    QVERIFY(!m_board->itemIsRemove(svg, true));
}

void tst_BoardPictures::snapshotRecords()
{
    const QUuid uuid = QUuid::createUuid();
    ZuGraphicsPixmapItem picture;
    picture.setUuid(uuid);
    picture.setPixmap(file(QStringLiteral("photo.png")), 400, 300);
    picture.setNetworkUrl(QStringLiteral("http://files/photo.png"));
    picture.setPos(12.5, -7.25);
    picture.setZValue(3.5);
    // The key put in beforehand shows that setSnaphotData() adds to the object it is given and
    // does not replace it.
    QJsonObject record { { QStringLiteral("kept"), true } };
    picture.setSnaphotData(record);
    // JSON values compare by type as well, so zValue must be the string "3.5" while dx, dy, width
    // and height are numbers.
    const QJsonObject expected { { QStringLiteral("kept"), true },
        { QStringLiteral("dataid"), uuid.toString(QUuid::WithoutBraces) },
        { QStringLiteral("url"), QStringLiteral("http://files/photo.png") }, { QStringLiteral("zValue"), QStringLiteral("3.5") },
        { QStringLiteral("dx"), 12.5 }, { QStringLiteral("dy"), -7.25 }, { QStringLiteral("width"), 400.0 },
        { QStringLiteral("height"), 300.0 } };
    QCOMPARE(record, expected);
    QCOMPARE(picture.getSnaphotData(), expected);
    // The uuid is also kept in the item's data slot 5, where code holding a plain QGraphicsItem
    // can read it.
    QCOMPARE(picture.data(5).toUuid(), uuid);

    ZuGraphicsSvgItem drawing;
    drawing.setSvgPixmap(file(QStringLiteral("shape.svg")), nullptr);
    QJsonObject svgRecord;
    drawing.setSnaphotData(svgRecord);
    // A drawing's record leaves its size out, unlike a picture's, and an untouched z is written as
    // "0".
    QVERIFY(!svgRecord.contains(QStringLiteral("width")));
    QVERIFY(!svgRecord.contains(QStringLiteral("height")));
    QCOMPARE(svgRecord.value(QStringLiteral("zValue")).toString(), QStringLiteral("0"));
}

void tst_BoardPictures::picturesTooLargeAreNotDecoded()
{
    QCOMPARE(QImageReader(file(QStringLiteral("huge.png"))).size(), QSize(9000, 9000)); // the header is believed
    m_board->addPixmapItem(file(QStringLiteral("huge.png")));
    // A smaller requested size does not help: the picture stays undecoded at 4500 x 4500 too.
    m_board->addPixmapItem(file(QStringLiteral("huge.png")), QSize(4500, 4500), 0, false, QUuid::createUuid().toString());
    const QList<ZuGraphicsPixmapItem *> pictures = itemsOf<ZuGraphicsPixmapItem>(m_board->view()->zuScene());
    // Both items are still added to the page; only their pixmaps stay null.
    QCOMPARE(pictures.size(), 2);
    for (ZuGraphicsPixmapItem *picture : pictures)
        QVERIFY(picture->pixmapEx().isNull());
}

// The moc output is included below because the Q_OBJECT class is defined in this source file, not
// in a header; the test slots are found through it.
QTEST_MAIN(tst_BoardPictures)
#include "tst_boardpictures.moc"
