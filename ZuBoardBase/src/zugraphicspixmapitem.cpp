/*
 * Shows one picture file on a board page, decoded at the item's size, and copies, saves and
 * restores it. The path and size are kept while the decoded pixels come and go: they are read when
 * the item joins a scene or its page is shown, and dropped when it leaves or is hidden. readScaled
 * does the decoding for both setPixmap and updatePixmap. The delegate paints over the picture and
 * sees item changes before the base class does.
 */
#include "zugraphicspixmapitem.h"

#include "zuitemfiles.h"
#include "zuitemrecord.h"
#include "zupixmapdelegate.h"

#include <zucoregraphicsscene.h>
#include <zugraphicsitemdelegate.h>
#include <zunumber.h>
#include <zuqtconvert.h>

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// Decodes path at width x height; a file that reports a side over the limit stays undecoded.
QImage readScaled(const QString &path, int width, int height)
{
    QImageReader reader(path);
    // Asked before any decoding, so the limit applies before memory for the full picture is
    // needed.
    const QSize reported = reader.size();
    if (reported.width() > ZuGraphicsPixmapItem::kMaxSide || reported.height() > ZuGraphicsPixmapItem::kMaxSide) {
        qWarning() << "picture not decoded: it reports" << reported << "pixels";
        return QImage();
    }
    reader.setQuality(100);
    // The reader scales to exactly this size without keeping the proportions. A file that cannot
    // be read gives a null image.
    reader.setScaledSize(QSize(width, height));
    return reader.read();
}

} // namespace

ZuGraphicsPixmapItem::ZuGraphicsPixmapItem(QGraphicsItem *parent, int flags)
    : QObject(nullptr)
    , QGraphicsItem(parent)
{
    auto *delegate = new ZuPixmapDelegate(this, nullptr, flags);
    setDelegate(delegate);
    // The smallest size grows with the screen's pixel ratio: 320 x 180 at a ratio of 2.
    delegate->setMinSize(QSizeF(160, 90) * qApp->devicePixelRatio());
    setData(4, 2);
    // Without this flag Qt does not tell itemChange about moves, and the delegate would not hear
    // of them.
    setFlag(ItemSendsGeometryChanges);
    setData(10, true);
    setData(13, true);
    setFlag(ItemIsSelectable);
    setData(8, true);
    // Each new item, a copy included, starts with an id of its own until setUuid gives it another.
    setUuid(QUuid::createUuid());
}

ZuGraphicsPixmapItem::~ZuGraphicsPixmapItem() { m_pixmap = QPixmap(); }

// Returns the height asked for, whether or not the file could be read.
int ZuGraphicsPixmapItem::setPixmap(const QString &path, int width, int height)
{
    m_width = width;
    m_height = height;
    QImage image;
    // The function writes into the local image by reference, so this relies on commitQtMainFunc
    // returning only after it has run.
    ZuQtConvert::commitQtMainFunc([&image, path, width, height] { image = readScaled(path, width, height); });
    prepareGeometryChange();
    m_pixmap = QPixmap::fromImage(image);
    m_path = path;
    update(boundingRect());
    return int(m_height);
}

// Read here, not on the worker pool: this runs inside scene and page changes, where a local event
// loop would let queued work in halfway through.
void ZuGraphicsPixmapItem::updatePixmap(int width, int height)
{
    const qreal ratio = qApp->devicePixelRatio();
    // Decoded in device pixels: 400 x 300 at a ratio of 2 is read as 800 x 600. paint still fits
    // it into boundingRect, so the item's size on the page does not change.
    m_pixmap = m_path.isEmpty() ? QPixmap()
                                : QPixmap::fromImage(readScaled(m_path, int(width * ratio), int(height * ratio)));
    update(boundingRect());
}

QString ZuGraphicsPixmapItem::pixmap() const { return m_path; }
QPixmap ZuGraphicsPixmapItem::pixmapEx() const { return m_pixmap; }
// Replaces only the pixels. Once the item has been hidden or has left its scene, the picture is
// read from m_path again.
void ZuGraphicsPixmapItem::setPixmapEx(const QPixmap &pixmap) { m_pixmap = pixmap; }
double ZuGraphicsPixmapItem::width() const { return m_width; }
double ZuGraphicsPixmapItem::height() const { return m_height; }
QString ZuGraphicsPixmapItem::networkUrl() const { return m_networkUrl; }
void ZuGraphicsPixmapItem::setNetworkUrl(const QString &url) { m_networkUrl = url; }
QJsonObject ZuGraphicsPixmapItem::getSnaphotData() const { return m_snapshot; }

// Fills the caller's record in place and keeps a copy for getSnaphotData.
void ZuGraphicsPixmapItem::setSnaphotData(QJsonObject &record)
{
    insertItemRecord(record, *this, uuid(), m_networkUrl);
    record.insert(QStringLiteral("width"), m_width);
    record.insert(QStringLiteral("height"), m_height);
    m_snapshot = record;
}

int ZuGraphicsPixmapItem::type() const { return kType; }

// Depends on m_width and m_height, so code that changes them has to announce it with
// prepareGeometryChange, as resize does.
QRectF ZuGraphicsPixmapItem::boundingRect() const { return QRectF(-0.5, -0.5, m_width, m_height); }

void ZuGraphicsPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected; // the delegate's frame shows the selection
    // With no decoded picture the delegate below still paints, so the item's frame can show
    // without it.
    if (!m_pixmap.isNull())
        painter->drawPixmap(boundingRect().toRect(), m_pixmap);
    if (delegate())
        delegate()->postpaint(painter, option, widget);
    painter->setRenderHint(QPainter::Antialiasing, true);
}

// The id is held twice, in ZuItem and in data slot 5. Changing it only through this method keeps
// the two equal.
void ZuGraphicsPixmapItem::setUuid(const QUuid &uuid)
{
    ZuItem::setUuid(uuid);
    setData(5, uuid);
}

// The copy has no parent and is in no scene; it belongs to the caller.
ZuItem *ZuGraphicsPixmapItem::deepCopy() const
{
    auto *copy = new ZuGraphicsPixmapItem(nullptr, kDefaultFlags);
    copyItemParameters(copy);
    return copy;
}

void ZuGraphicsPixmapItem::copyItemParameters(ZuItem *target) const
{
    // An item of another kind is left untouched.
    auto *item = dynamic_cast<ZuGraphicsPixmapItem *>(target);
    if (!item)
        return;
    item->setPixmap(m_path, int(m_width), int(m_height));
    // The source's own pixels replace those just read. If the source is hidden they are null, and
    // the copy reads the file when it joins a scene.
    item->m_pixmap = m_pixmap;
    item->setMd5(md5());
    item->setPos(pos());
    item->setTransform(transform());
    item->setSourceUrl(sourceUrl());
    item->setZValue(zValue());
    if (delegate() && item->delegate())
        item->delegate()->setZuFlags(delegate()->zuflags());
}

QString ZuGraphicsPixmapItem::exportName() { return QStringLiteral("pixItem"); }

ZuCoreGraphicsScene *ZuGraphicsPixmapItem::scene() { return dynamic_cast<ZuCoreGraphicsScene *>(QGraphicsItem::scene()); }

// Changes the size only. The present pixels are stretched to it until updatePixmap decodes them
// afresh.
void ZuGraphicsPixmapItem::resize(double width, double height)
{
    if (width == m_width && height == m_height)
        return;
    prepareGeometryChange();
    m_width = width;
    m_height = height;
}

QSizeF ZuGraphicsPixmapItem::size() const { return QSizeF(m_width, m_height); }

void ZuGraphicsPixmapItem::clearSource() {}

// Only the pictures of the page on show are held decoded.
void ZuGraphicsPixmapItem::sceneVisibleChanged(bool visible)
{
    if (!visible)
        m_pixmap = QPixmap();
    else if (m_pixmap.isNull())
        updatePixmap(int(m_width), int(m_height));
}

void ZuGraphicsPixmapItem::exportItemXml(QDomDocument *document, QDomElement *element, const QString &folder)
{
    exportBaseXml(document, element);
    ZuQtConvert::insertDomString(
        document, element, QStringLiteral("delegateFlags"), QString::number(delegate() ? delegate()->zuflags() : 0));
    // Six significant digits are written: 1234.567 is saved as 1234.57.
    ZuQtConvert::insertDomString(document, element, QStringLiteral("width"), QString::number(m_width, 'g', 6));
    ZuQtConvert::insertDomString(document, element, QStringLiteral("height"), QString::number(m_height, 'g', 6));
    // The file is stored under this name in the export folder, and the same name goes into the pix
    // element, from which importItemXml finds it again.
    const QString name = zuitemfiles::exportName(md5(), uuid(), m_path);
    zuitemfiles::exportFile(m_path, folder, name);
    ZuQtConvert::insertDomString(document, element, QStringLiteral("pix"), name);
    qDebug() << "exportPixmap" << md5() << m_path << folder << name << m_width << m_height;
}

void ZuGraphicsPixmapItem::importItemXml(QDomDocument *document, QDomElement *element, const QString &folder)
{
    importBaseXml(document, element);
    if (delegate())
        delegate()->setZuFlags(ZuQtConvert::readDomString(element, QStringLiteral("delegateFlags")).toInt(nullptr, 10));
    const double width = ZuQtConvert::readDomString(element, QStringLiteral("width")).toDouble();
    const double height = ZuQtConvert::readDomString(element, QStringLiteral("height")).toDouble();
    // The whole numbers are for decoding; the item itself keeps the saved size with its fraction.
    int pixelWidth = 0;
    int pixelHeight = 0;
    if (!ZuNumber::toInt(width, &pixelWidth) || !ZuNumber::toInt(height, &pixelHeight)) {
        // Left without picture and size: it draws nothing and reads no file.
        qWarning() << "picture item left empty: its size is beyond the board" << uuid() << width << height;
        return;
    }
    const QString path = zuitemfiles::importPath(folder, ZuQtConvert::readDomString(element, QStringLiteral("pix")));
    const QString base = QFileInfo(path).baseName();
    // A base name other than the item's id, in its form with braces, is taken as the md5. One
    // equal to the id leaves the md5 as it was.
    if (base != uuid().toString())
        setMd5(base);
    m_path = path;
    qDebug() << "importPixmap" << path << width << height;
    // The saved size comes back with the picture: an item of size 0 would show nothing.
    resize(width, height);
    // Comes after resize, because the repaint it asks for covers boundingRect and needs the new
    // size.
    updatePixmap(pixelWidth, pixelHeight);
}

// Writes the address, z value and position only; no picture file is copied, and the id goes
// without braces.
void ZuGraphicsPixmapItem::exportOriginalInfoXml(QDomDocument *document, QDomElement *element)
{
    ZuQtConvert::setAttributeDomString(element, QStringLiteral("id"), uuid().toString(QUuid::WithoutBraces));
    ZuQtConvert::insertDomVariant(document, element, QStringLiteral("url"), m_networkUrl);
    ZuQtConvert::insertDomString(document, element, QStringLiteral("zValue"), QString::number(zValue(), 'g', 6));
    ZuQtConvert::insertDomString(document, element, QStringLiteral("pos"), ZuQtConvert::pointFToString(pos()));
}

// On a page the picture is decoded; off every page it is dropped.
QVariant ZuGraphicsPixmapItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Sent after the scene has changed; the value is the new scene, or null when the item was
    // taken out.
    if (change == ItemSceneHasChanged && value.canConvert<QGraphicsScene *>()) {
        if (value.value<QGraphicsScene *>()) {
            // Pixels already present, such as those a copy brought along, are not read a second
            // time.
            if (m_pixmap.isNull())
                updatePixmap(int(m_width), int(m_height));
        } else {
            m_pixmap = QPixmap();
        }
    }
    // The delegate may change the value, for instance a new position, and the base class gets its
    // result.
    const QVariant handled = delegate() ? delegate()->itemChange(change, value) : value;
    return QGraphicsItem::itemChange(change, handled);
}
