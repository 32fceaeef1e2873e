/*
 * Puts frames on picture items and carries them between a page's scene and its XML. The type list
 * set at construction decides which scene items are exported, and each exported item fills its own
 * element. Import goes the other way: the element's tag picks the item class, the item reads
 * itself, then joins the scene. Both directions do nothing when there is no scene.
 */
#include "zumaterialcore.h"

#include "zucoregraphicsscene.h"
#include "zugraphicsdelegateframe.h"
#include "zugraphicsitemdelegate.h"
#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"
#include "zuqtconvert.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>

namespace {
constexpr int kPixmapFlags = 0x1000;
constexpr int kSvgFlags = 0x14A4;
} // namespace

ZuMaterialCore::ZuMaterialCore(QObject *parent)
    : QObject(parent)
{
    setItemTypeList({ kPixmapType, kSvgType, kReservedTypeA, kReservedTypeB });
}

// A child of its page: it goes while the page is being destroyed, which must not be called back then.
ZuMaterialCore::~ZuMaterialCore() = default;

bool ZuMaterialCore::inputDevicePress(int, const QPointF &, const double &) { return true; }

bool ZuMaterialCore::inputDevicePress(const QPointF &, const double &)
{
    qDebug() << "inputDevicePress material=============";
    return true;
}

bool ZuMaterialCore::inputDeviceMove(int, const QPointF &, const double &) { return true; }

bool ZuMaterialCore::inputDeviceMove(const QPointF &, const double &) { return true; }

bool ZuMaterialCore::inputDeviceRelease(int) { return true; }

bool ZuMaterialCore::inputDeviceRelease() { return true; }

void ZuMaterialCore::showFrame(QGraphicsItem *item)
{
    // Only the two types that getItemDelegate() can answer for get a frame; the reserved types
    // stop here.
    if (!item || (item->type() != kPixmapType && item->type() != kSvgType))
        return;
    ZuGraphicsItemDelegate *delegate = getItemDelegate(item);
    if (!delegate)
        return;
    // The controls are created before they are shown and before frame() is asked for. Only a
    // pixmap's frame has its operation mode set.
    delegate->createControls();
    item->setVisible(true);
    delegate->showControls();
    if (item->type() == kPixmapType && delegate->frame())
        delegate->frame()->setOperationMode(ZuGraphicsDelegateFrame::OperationMode(1));
}

void ZuMaterialCore::showFrameItems(const QList<QGraphicsItem *> &) { }

ZuGraphicsItemDelegate *ZuMaterialCore::getItemDelegate(QGraphicsItem *item)
{
    if (!item)
        return nullptr;
    // The casts are unchecked, so each of these type numbers must belong to its one class alone.
    if (item->type() == kPixmapType)
        return static_cast<ZuGraphicsPixmapItem *>(item)->delegate();
    if (item->type() == kSvgType)
        return static_cast<ZuGraphicsSvgItem *>(item)->delegate();
    return nullptr;
}

QString ZuMaterialCore::exportName() { return QStringLiteral("material"); }

void ZuMaterialCore::exportSceneXml(QDomDocument *document, QDomElement *element, const QString &text)
{
    ZuCoreGraphicsScene *page = scene();
    if (!page)
        return;
    const QList<int> types = itemTypeList();
    for (QGraphicsItem *item : page->items(Qt::DescendingOrder)) {
        if (!types.contains(item->type()))
            continue;
        // A listed type number does not prove that the item is also a ZuItem; the cast gives null
        // for one that is not, and it is left out.
        auto *zuItem = dynamic_cast<ZuItem *>(item);
        if (!zuItem)
            continue;
        QDomElement child;
        ZuQtConvert::createDomElement(document, element, &child, zuItem->exportName());
        zuItem->exportItemXml(document, &child, text);
    }
}

void ZuMaterialCore::importSceneXml(QDomDocument *document, QDomElement *element, const QString &text)
{
    ZuCoreGraphicsScene *page = scene();
    if (!page)
        return;
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Text and comment nodes convert to a null element and are passed over.
        QDomElement child = node.toElement();
        if (child.isNull())
            continue;
        // The tags are fixed here while export takes them from exportName(), so the two must agree
        // or the item is skipped when read back.
        if (child.tagName() == QLatin1String("pixItem")) {
            auto *item = new ZuGraphicsPixmapItem(nullptr, kPixmapFlags);
            item->importItemXml(document, &child, text);
            // From here on the scene owns the item.
            page->addItem(item);
        } else if (child.tagName() == QLatin1String("svgItem")) {
            auto *item = new ZuGraphicsSvgItem(nullptr, kSvgFlags);
            item->importItemXml(document, &child, text);
            page->addItem(item);
        }
    }
}
