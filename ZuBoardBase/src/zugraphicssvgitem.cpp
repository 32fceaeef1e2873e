#include "zugraphicssvgitem.h"

#include "zuitemrecord.h"

#include <zucoregraphicsscene.h>
#include <zugraphicsitemdelegate.h>

#include <QDebug>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>

ZuGraphicsSvgItem::ZuGraphicsSvgItem(QGraphicsItem *parent, int flags)
    : QGraphicsSvgItem(parent)
{
    auto *delegate = new ZuGraphicsItemDelegate(this, nullptr, flags);
    setDelegate(delegate);
    delegate->setMinSize(QSizeF(10, 10) * qApp->devicePixelRatio());
    setData(4, 2);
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
    if (!renderer)
        renderer.reset(new QSvgRenderer(path), [](QSvgRenderer *r) { r->deleteLater(); });
    m_renderer = renderer;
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
    if (delegate())
        delegate()->postpaint(painter, option, widget);
    painter->setRenderHint(QPainter::Antialiasing, true);
}

void ZuGraphicsSvgItem::setUuid(const QUuid &uuid)
{
    ZuItem::setUuid(uuid);
    setData(5, uuid);
}

ZuItem *ZuGraphicsSvgItem::deepCopy() const
{
    auto *copy = new ZuGraphicsSvgItem(nullptr, kDefaultFlags);
    copyItemParameters(copy);
    return copy;
}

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

QVariant ZuGraphicsSvgItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant handled = delegate() ? delegate()->itemChange(change, value) : value;
    return QGraphicsSvgItem::itemChange(change, handled);
}
