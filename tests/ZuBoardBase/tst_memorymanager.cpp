// The board's picture and SVG cache as its items use it: depths while SVG items of one key come and
// go from their pages, renderers freed after their last holder, emptied entries replaced, and the
// entry of an SVG item read from a board file dropped when the item leaves its page.
#include "memorymanager.h"
#include "zugraphicssvgitem.h"

#include <zuqtconvert.h>

#include <QDomDocument>
#include <QGraphicsScene>
#include <QPointer>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include "testfiles.h"

namespace {

const QByteArray kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40">)"
                        R"(<circle cx="30" cy="20" r="15" fill="green"/></svg>)";
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

} // namespace

class tst_MemoryManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void svgItemsOfOneKeyShareAndReleaseTheEntry();
    void rendererGoesAfterItsLastHolder();
    void emptiedEntriesAreReplaced();
    void importedSvgItemLeavesNoEntry();

private:
    QString svgPath() const { return m_dir.filePath(QStringLiteral("shape.svg")); }
    ZuGraphicsSvgItem *svgItem(const QString &key)
    {
        auto *item = new ZuGraphicsSvgItem;
        item->setMd5(key);
        item->setSvgPixmap(svgPath(), MemoryManager::getInstance()->getSvgRender(key, svgPath()));
        return item;
    }
    QTemporaryDir m_dir;
};

void tst_MemoryManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(testsupport::writeFile(svgPath(), kSvg));
}

void tst_MemoryManager::cleanup()
{
    MemoryManager::getInstance()->deleteSvgRender(kKey);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_MemoryManager::svgItemsOfOneKeyShareAndReleaseTheEntry()
{
    MemoryManager *cache = MemoryManager::getInstance();
    QCOMPARE(cache->getSvgDepth(QStringLiteral("never used")), 0);
    QGraphicsScene page;
    std::unique_ptr<ZuGraphicsSvgItem> first(svgItem(kKey));
    std::unique_ptr<ZuGraphicsSvgItem> second(svgItem(kKey));
    page.addItem(first.get());
    page.addItem(second.get());
    QCOMPARE(first->svgRender(), second->svgRender());
    QCOMPARE(first->renderer(), second->renderer());
    QCOMPARE(cache->getSvgDepth(kKey), 3);

    page.removeItem(first.get());
    QCOMPARE(cache->getSvgDepth(kKey), 2);
    QVERIFY(!first->svgRender());
    page.removeItem(second.get());
    QCOMPARE(cache->getSvgDepth(kKey), 0); // only the cache held it: the entry went

    // Back on a page, the item takes a renderer from the cache again.
    page.addItem(first.get());
    QVERIFY(first->svgRender());
    QCOMPARE(first->renderer(), first->svgRender().get());
    QCOMPARE(cache->getSvgDepth(kKey), 2);
    page.removeItem(first.get());
}

void tst_MemoryManager::rendererGoesAfterItsLastHolder()
{
    MemoryManager *cache = MemoryManager::getInstance();
    auto held = cache->getSvgRender(kKey, svgPath());
    QPointer<QSvgRenderer> renderer = held.get();
    cache->deleteSvgRender(kKey);
    QCOMPARE(cache->getSvgDepth(kKey), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(renderer); // the holder keeps it
    auto fresh = cache->getSvgRender(kKey, svgPath());
    QVERIFY(fresh.get() != held.get());
    held.reset();
    QVERIFY(renderer); // deleted later, in the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!renderer);
}

void tst_MemoryManager::emptiedEntriesAreReplaced()
{
    MemoryManager *cache = MemoryManager::getInstance();
    QPixmap red(10, 10);
    red.fill(Qt::red);
    QPixmap blue(20, 20);
    blue.fill(Qt::blue);
    const QString key = QStringLiteral("picture-key");
    QCOMPARE(cache->getPixmap(key, red).cacheKey(), red.cacheKey());
    QCOMPARE(cache->getPixmap(key, blue).cacheKey(), red.cacheKey()); // the cached one
    cache->deletePixmap(key);
    QCOMPARE(cache->getPixmap(key, blue).cacheKey(), blue.cacheKey());
    QCOMPARE(cache->getPixmap(key, QPixmap()).size(), QSize(20, 20));
    cache->clearPixmap();
    QVERIFY(cache->getPixmap(key, QPixmap()).isNull());
    cache->clearPixmap();
}

// The item read from a board file caches its renderer under its MD5 text, the key its release looks
// up: taken off its page, nothing of it stays in the cache.
void tst_MemoryManager::importedSvgItemLeavesNoEntry()
{
    QVERIFY(QFile::copy(svgPath(), m_dir.filePath(kKey + QStringLiteral(".svg"))));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("svgItem"));
    ZuQtConvert::insertDomString(&document, &element, QStringLiteral("svg"), kKey + QStringLiteral(".svg"));
    ZuGraphicsSvgItem item;
    item.importItemXml(&document, &element, m_dir.path());
    QCOMPARE(item.md5(), kKey);
    QCOMPARE(MemoryManager::getInstance()->getSvgDepth(kKey), 2);
    QVERIFY(item.renderer()->isValid());
    QGraphicsScene page;
    page.addItem(&item);
    page.removeItem(&item);
    QCOMPARE(MemoryManager::getInstance()->getSvgDepth(kKey), 0);
}

QTEST_MAIN(tst_MemoryManager)
#include "tst_memorymanager.moc"
