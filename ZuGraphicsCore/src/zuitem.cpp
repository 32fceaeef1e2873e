/*
 * Keeps an item's id, source address and colour, and gives the import, export and scene hooks
 * defaults that do nothing or return empty values, so a subclass overrides just those it supports.
 */
#include "zuitem.h"

class ZuItemPrivate
{
public:
    QUuid uuid;
    QUrl sourceUrl;
    QColor color = Qt::white;
};

ZuItem::ZuItem() : d(std::make_unique<ZuItemPrivate>()) {}

// Defined here because unique_ptr needs the complete ZuItemPrivate to delete it.
ZuItem::~ZuItem() = default;

QUuid ZuItem::uuid() const
{
    return d->uuid;
}

void ZuItem::setUuid(const QUuid &uuid)
{
    d->uuid = uuid;
}

void ZuItem::importItem(const QVariantMap &) {}

QVariantMap ZuItem::exportItem()
{
    return QVariantMap();
}

void ZuItem::exportItemXml(QDomDocument *, QDomElement *, const QString &) {}

void ZuItem::importItemXml(QDomDocument *, QDomElement *, const QString &) {}

QString ZuItem::exportName()
{
    return QString();
}

ZuCoreGraphicsScene *ZuItem::scene()
{
    return nullptr;
}

QUrl ZuItem::sourceUrl() const
{
    return d->sourceUrl;
}

void ZuItem::setSourceUrl(const QUrl &url)
{
    d->sourceUrl = url;
}

QColor ZuItem::color() const
{
    return d->color;
}

void ZuItem::setColor(const QColor &color)
{
    d->color = color;
}
