#pragma once

// An SVG drawing on a board page (type 65570). Its renderer is its own until the board hands it the
// shared one of the cache (MemoryManager). GUI thread only.

#include "zuboardbase_global.h"
#include "zumd5.h"

#include <zugraphicsitem.h>
#include <zuitem.h>

#include <QGraphicsSvgItem>
#include <QJsonObject>

#include <memory>

class QSvgRenderer;

class ZUBOARDBASE_EXPORT ZuGraphicsSvgItem : public QGraphicsSvgItem, public ZuItem, public ZuGraphicsItem, public ZuMd5
{
    Q_OBJECT
public:
    static constexpr int kType = 65570;
    static constexpr int kDefaultFlags = 5284;

    explicit ZuGraphicsSvgItem(QGraphicsItem *parent = nullptr, int flags = kDefaultFlags);
    ~ZuGraphicsSvgItem() override;

    // Shows the file at path with renderer, or with a renderer of its own when renderer is null.
    void setSvgPixmap(const QString &path, std::shared_ptr<QSvgRenderer> renderer);
    QString svgPixmap() const;
    std::shared_ptr<QSvgRenderer> svgRender() const;
    QString networkUrl() const;
    void setNetworkUrl(const QString &url);
    // Writes "dataid", "url", "zValue" (text), "dx", "dy"; other keys stay.
    void setSnaphotData(QJsonObject &record);
    QJsonObject getSnaphotData() const;

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void setUuid(const QUuid &uuid) override;
    ZuItem *deepCopy() const override;
    void copyItemParameters(ZuItem *target) const override;
    QString exportName() override;
    ZuCoreGraphicsScene *scene() override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
    QString m_path;
    QString m_networkUrl;
    QJsonObject m_snapshot;
};
