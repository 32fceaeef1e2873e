// Pictures and SVG drawings on the board, and the bookkeeping of removed pictures.
#include "zubroadbrushobject.h"

#include "md5checker.h"
#include "memorymanager.h"
#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>

#include <QImageReader>
#include <QPointer>

namespace {

// Compares QUuid values and not text, so a uuid matches with or without braces. Items that are not
// a ZuItem are skipped by the cast.
bool holdsItem(ZuGraphicsScene *page, const QUuid &uuid)
{
    for (QGraphicsItem *item : page->getFastAccessItems()) {
        if (auto *zuItem = dynamic_cast<ZuItem *>(item); zuItem && zuItem->uuid() == uuid)
            return true;
    }
    return false;
}

// The file's own size halved, read from its header: nothing is decoded here, and a picture that
// reports a side over the limit counts as unreadable.
QSize halfOfFile(const QString &path)
{
    const QSize reported = QImageReader(path).size();
    if (!reported.isValid() || reported.width() > ZuGraphicsPixmapItem::kMaxSide
        || reported.height() > ZuGraphicsPixmapItem::kMaxSide)
        return QSize(0, 0);
    // Integer halves: 801 by 600 gives 400 by 300.
    return QSize(reported.width() / 2, reported.height() / 2);
}

} // namespace

void ZuBroadBrushObject::addPixmapItem(const QString &path, const QSize &size, int flags, bool center, QString uuid,
    const QString &url, QPointF pos, int zValue)
{
    const QUuid itemUuid(uuid);
    ZuGraphicsScene *page = m_view ? m_view->zuScene() : nullptr;
    if (page && holdsItem(page, itemUuid))
        return;
    // Reports the MD5 later through its result signal and deletes itself there. It is the context
    // of its own connection, so the callback does not depend on the board, and a QPointer tells
    // whether the item still exists.
    auto *checker = new Md5Checker;
    QSize shown = size == QSize(0, 0) ? halfOfFile(path) : size;
    QGraphicsItem *item = nullptr;
    if (path.contains(QLatin1String("svg"))) {
        auto *svg = new ZuGraphicsSvgItem(nullptr, flags == 0 ? ZuGraphicsSvgItem::kDefaultFlags : flags);
        if (!uuid.isEmpty())
            svg->setUuid(itemUuid);
        // Set now with a null renderer because boundingRect is read just below; the callback sets
        // it again with the renderer found by MD5.
        svg->setSvgPixmap(path, nullptr);
        svg->setNetworkUrl(url);
        svg->setZValue(zValue);
        shown = QSize(int(svg->boundingRect().width()), int(svg->boundingRect().height()));
        QPointer<ZuGraphicsSvgItem> alive(svg);
        connect(checker, &Md5Checker::result, checker, [alive, checker, path](const QString &md5) {
            if (alive) {
                alive->setMd5(md5);
                alive->setSvgPixmap(path, MemoryManager::getInstance()->getSvgRender(md5, path));
            }
            checker->deleteLater();
        });
        item = svg;
    } else {
        auto *picture = new ZuGraphicsPixmapItem(nullptr, flags == 0 ? ZuGraphicsPixmapItem::kDefaultFlags : flags);
        if (!uuid.isEmpty())
            picture->setUuid(itemUuid);
        QPointer<ZuGraphicsPixmapItem> alive(picture);
        connect(checker, &Md5Checker::result, checker, [alive, checker](const QString &md5) {
            if (alive)
                alive->setMd5(md5);
            checker->deleteLater();
        });
        // The height setPixmap returns replaces the requested one, so the centring below uses it.
        shown.setHeight(picture->setPixmap(path, shown.width(), shown.height()));
        picture->setNetworkUrl(url);
        picture->setZValue(zValue);
        item = picture;
    }
    // Started only after the result signal is connected, so the answer cannot be missed.
    emit checker->start(path);
    // Centring puts the item's middle on the scene's origin and ignores pos: 401 by 300 goes to
    // -200, -150. Otherwise the fractions of pos are cut off.
    item->setPos(center ? QPointF(-(shown.width() / 2), -(shown.height() / 2)) : QPointF(int(pos.x()), int(pos.y())));
    // Reading the picture let other queued calls run: one of them may have added this uuid meanwhile.
    page = m_view ? m_view->zuScene() : nullptr;
    if (!page || holdsItem(page, itemUuid)) {
        // No scene has taken the item yet, so it is still owned here. The checker lives on, finds
        // its QPointer null and deletes itself.
        delete item;
        return;
    }
    page->addItem(item);
}

void ZuBroadBrushObject::recordRemovePixmapItemUuid()
{
    QGraphicsScene *page = m_view ? m_view->scene() : nullptr;
    if (!page)
        return;
    for (QGraphicsItem *item : page->items()) {
        // The cast result is used unchecked, so an item of kType has to be a ZuItem. itemIsRemove
        // compares text and finds only this form without braces.
        if (item->type() == ZuGraphicsPixmapItem::kType)
            m_removedUuids.append(dynamic_cast<ZuItem *>(item)->uuid().toString(QUuid::WithoutBraces));
    }
}

void ZuBroadBrushObject::sendRemoveAllPixmapInfo()
{
    QGraphicsScene *page = m_view ? m_view->scene() : nullptr;
    if (!page)
        return;
    for (QGraphicsItem *item : page->items()) {
        // sendDeleteAction applies its own conditions: nothing goes out without permission or
        // while a received batch is applied.
        if (item->type() == ZuGraphicsPixmapItem::kType)
            sendDeleteAction(dynamic_cast<ZuItem *>(item)->uuid().toString(QUuid::WithoutBraces));
    }
}

void ZuBroadBrushObject::appendRemovePixmapItem(const QString &uuid) { m_removedUuids.append(uuid); }

bool ZuBroadBrushObject::itemIsRemove(const QString &uuid, bool)
{
    // removeOne takes out a single entry, so a uuid recorded twice gives true twice and then
    // false.
    return m_removedUuids.removeOne(uuid);
}
