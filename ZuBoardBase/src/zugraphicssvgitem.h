#pragma once

// An SVG drawing on a board page (type 65570). Its renderer is its own until the board hands it the
// shared one of the cache (MemoryManager) under the file's MD5 text; off every page the item lets its
// renderer go, and the cache drops an entry nobody else holds. GUI thread only.

#include "zuboardbase_global.h"
#include "zumd5.h"

#include <zugraphicsitem.h>
#include <zuitem.h>

#include <QGraphicsSvgItem>
#include <QJsonObject>

#include <memory>

class QDomDocument;
class QDomElement;
class QSvgRenderer;

class ZUBOARDBASE_EXPORT ZuGraphicsSvgItem : public QGraphicsSvgItem, public ZuItem, public ZuGraphicsItem, public ZuMd5
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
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
    double opacity() const { return QGraphicsSvgItem::opacity(); }
    void setOpacity(double opacity) { QGraphicsSvgItem::setOpacity(opacity); }
    // The board's save format: the file is copied into folder under the MD5 text or the uuid, and
    // import reads the named file of folder only.
    void exportItemXml(QDomDocument *document, QDomElement *element, const QString &folder) override;
    void importItemXml(QDomDocument *document, QDomElement *element, const QString &folder) override;
    void exportOriginalInfoXml(QDomDocument *document, QDomElement *element);
    void importItem(const QVariantMap &map) override;
    QVariantMap exportItem() override;

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void setUuid(const QUuid &uuid) override;
    ZuItem *deepCopy() const override;
    void copyItemParameters(ZuItem *target) const override;
    QString exportName() override;
    ZuCoreGraphicsScene *scene() override;
    void clearSource() override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
    QString m_path;
    QString m_networkUrl;
    QJsonObject m_snapshot;
};
