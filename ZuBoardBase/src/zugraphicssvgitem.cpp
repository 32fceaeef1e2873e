/*
 * Draws one SVG file on a scene through a renderer that m_renderer keeps alive and the
 * QGraphicsSvgItem base only points to. Path and renderer are set together in setSvgPixmap, which
 * copying, import and itemChange go through. When the item leaves its scene, itemChange gives the
 * renderer up; on the next scene it gets one again from the stored path and MD5 text. The delegate
 * sees item changes before the base does and paints after it.
 */
#include "zugraphicssvgitem.h"

#include "memorymanager.h"
#include "zuitemfiles.h"
#include "zuitemrecord.h"

#include <zucoregraphicsscene.h>
#include <zugraphicsitemdelegate.h>
#include <zuqtconvert.h>

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>

ZuGraphicsSvgItem::ZuGraphicsSvgItem(QGraphicsItem *parent, int flags)
    : QGraphicsSvgItem(parent)
{
    // The delegate is set first because the setFlag calls below already reach itemChange, which
    // passes them on to it.
    auto *delegate = new ZuGraphicsItemDelegate(this, nullptr, flags);
    setDelegate(delegate);
    // The minimum grows with the screen's scale: at a device pixel ratio of 2 it is 20 x 20.
    delegate->setMinSize(QSizeF(10, 10) * qApp->devicePixelRatio());
    setData(4, 2);
    // Without this flag Qt reports no position or transform changes to itemChange, so the delegate
    // would miss moves.
    setFlag(ItemSendsGeometryChanges);
    setData(10, true);
    setData(11, true);
    setData(13, true);
    setFlag(ItemIsSelectable);
    setData(8, true);
    setUuid(QUuid::createUuid());
}

ZuGraphicsSvgItem::~ZuGraphicsSvgItem() = default;

void ZuGraphicsSvgItem::setSvgPixmap(const QString &path, std::shared_ptr<QSvgRenderer> renderer)
{
    m_path = path;
    // A renderer made here is freed with deleteLater, so its deletion waits for the event loop and
    // code still using it in the current event can finish.
    if (!renderer)
        renderer.reset(new QSvgRenderer(path), [](QSvgRenderer *r) { r->deleteLater(); });
    m_renderer = renderer;
    // The base does not own a shared renderer, so m_renderer must hold it for as long as the item
    // draws.
    setSharedRenderer(m_renderer.get());
}

QString ZuGraphicsSvgItem::svgPixmap() const { return m_path; }
std::shared_ptr<QSvgRenderer> ZuGraphicsSvgItem::svgRender() const { return m_renderer; }
QString ZuGraphicsSvgItem::networkUrl() const { return m_networkUrl; }
void ZuGraphicsSvgItem::setNetworkUrl(const QString &url) { m_networkUrl = url; }
QJsonObject ZuGraphicsSvgItem::getSnaphotData() const { return m_snapshot; }

void ZuGraphicsSvgItem::setSnaphotData(QJsonObject &record)
{
    insertItemRecord(record, *this, uuid(), m_networkUrl);
    // The snapshot is a copy of the whole record, the caller's other keys included; later changes
    // to record do not reach it.
    m_snapshot = record;
    qDebug() << "pixnap =============" << record;
}

int ZuGraphicsSvgItem::type() const { return kType; }

void ZuGraphicsSvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected; // the delegate's frame shows the selection
    QGraphicsSvgItem::paint(painter, &plain, widget);
    // The delegate gets the untouched option, in which the selected state is still set.
    if (delegate())
        delegate()->postpaint(painter, option, widget);
    painter->setRenderHint(QPainter::Antialiasing, true);
}

void ZuGraphicsSvgItem::setUuid(const QUuid &uuid)
{
    ZuItem::setUuid(uuid);
    // Data slot 5 mirrors the uuid, so both must change together here.
    setData(5, uuid);
}

ZuItem *ZuGraphicsSvgItem::deepCopy() const
{
    auto *copy = new ZuGraphicsSvgItem(nullptr, kDefaultFlags);
    copyItemParameters(copy);
    return copy;
}

// A target of another type is left unchanged. The uuid, network URL and snapshot are not copied,
// so a deep copy keeps the fresh uuid from its constructor. An item that has let its renderer go
// passes null, and the target then reads the file itself.
void ZuGraphicsSvgItem::copyItemParameters(ZuItem *target) const
{
    auto *item = dynamic_cast<ZuGraphicsSvgItem *>(target);
    if (!item)
        return;
    item->setSvgPixmap(m_path, m_renderer);
    item->setMd5(md5());
    item->setPos(pos());
    item->setTransform(transform());
    item->setSourceUrl(sourceUrl());
    if (delegate() && item->delegate())
        item->delegate()->setZuFlags(delegate()->zuflags());
    item->setZValue(zValue());
}

QString ZuGraphicsSvgItem::exportName() { return QStringLiteral("svgItem"); }

ZuCoreGraphicsScene *ZuGraphicsSvgItem::scene() { return dynamic_cast<ZuCoreGraphicsScene *>(QGraphicsItem::scene()); }

void ZuGraphicsSvgItem::clearSource() {}

void ZuGraphicsSvgItem::importItem(const QVariantMap &map) { importBaseData(map); }

QVariantMap ZuGraphicsSvgItem::exportItem() { return getBaseExportData(); }

void ZuGraphicsSvgItem::exportItemXml(QDomDocument *document, QDomElement *element, const QString &folder)
{
    exportBaseXml(document, element);
    ZuQtConvert::insertDomString(
        document, element, QStringLiteral("delegateFlags"), QString::number(delegate() ? delegate()->zuflags() : 0));
    const QString name = zuitemfiles::exportName(md5(), uuid(), m_path);
    zuitemfiles::exportFile(m_path, folder, name);
    ZuQtConvert::insertDomVariant(document, element, QStringLiteral("svg"), name);
}

// The renderer is cached under the MD5 text, the key the release looks up when the item leaves.
void ZuGraphicsSvgItem::importItemXml(QDomDocument *document, QDomElement *element, const QString &folder)
{
    importBaseXml(document, element);
    if (delegate())
        delegate()->setZuFlags(ZuQtConvert::readDomString(element, QStringLiteral("delegateFlags")).toInt(nullptr, 10));
    const QString path = zuitemfiles::importPath(folder, ZuQtConvert::readDomString(element, QStringLiteral("svg")));
    const QString base = QFileInfo(path).baseName();
    if (base != uuid().toString())
        setMd5(base);
    // Without a usable file name the item keeps the path and renderer it had.
    if (path.isEmpty())
        return;
    setSvgPixmap(path, MemoryManager::getInstance()->getSvgRender(md5(), path));
}

void ZuGraphicsSvgItem::exportOriginalInfoXml(QDomDocument *document, QDomElement *element)
{
    ZuQtConvert::setAttributeDomString(element, QStringLiteral("id"), uuid().toString(QUuid::WithoutBraces));
    ZuQtConvert::insertDomVariant(document, element, QStringLiteral("url"), m_networkUrl);
    // Six significant digits are kept: 1.5 is written as "1.5", 1234567 as "1.23457e+06".
    ZuQtConvert::insertDomString(document, element, QStringLiteral("zValue"), QString::number(zValue(), 'g', 6));
    ZuQtConvert::insertDomString(document, element, QStringLiteral("pos"), ZuQtConvert::pointFToString(pos()));
}

// On a page the item shows a renderer (the cache's under its MD5 text); off every page it lets its
// renderer go, and the cache's entry goes too once nobody else holds it. Without an MD5 text yet the
// item keeps a renderer of its own: an empty key would share one drawing between different files.
QVariant ZuGraphicsSvgItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The base receives the delegate's answer, so the delegate can alter a change, such as a new
    // position, before it takes effect.
    const QVariant handled = delegate() ? delegate()->itemChange(change, value) : value;
    if (change == ItemSceneHasChanged && value.canConvert<QGraphicsScene *>()) {
        const QString key = md5();
        if (value.value<QGraphicsScene *>()) {
            // A missing renderer with a known path means it was let go off the page, so it is
            // fetched again. A renderer set before the item joined the scene is kept.
            if (!m_renderer && !m_path.isEmpty())
                setSvgPixmap(m_path, key.isEmpty() ? nullptr : MemoryManager::getInstance()->getSvgRender(key, m_path));
            else if (m_renderer)
                setSharedRenderer(m_renderer.get());
        } else if (m_renderer) {
            // The base keeps its pointer to the renderer let go; off every page nothing draws with
            // it, and the next page hands the item a live one first.
            m_renderer.reset();
            // The item's own reference is gone by now, so a depth of 1 is the cache's alone. With
            // two items on one key, the first to leave finds 2 and the entry stays; the second
            // finds 1 and removes it.
            if (!key.isEmpty() && MemoryManager::getInstance()->getSvgDepth(key) == 1)
                MemoryManager::getInstance()->deleteSvgRender(key);
        }
    }
    return QGraphicsSvgItem::itemChange(change, handled);
}
