#pragma once

// A picture on a board page (type 65538): the file is decoded at the item's display size, never at
// its full size, and a file that reports more than kMaxSide pixels on a side is not decoded at all.
// The decoded picture is only held while the item is on a shown page. GUI thread only.

#include "zuboardbase_global.h"
#include "zumd5.h"

#include <zugraphicsitem.h>
#include <zuitem.h>

#include <QGraphicsItem>
#include <QJsonObject>
#include <QObject>
#include <QPixmap>

class QDomDocument;
class QDomElement;

class ZUBOARDBASE_EXPORT ZuGraphicsPixmapItem : public QObject,
                                                public QGraphicsItem,
                                                public ZuItem,
                                                public ZuGraphicsItem,
                                                public ZuResizableGraphicsItem,
                                                public ZuMd5
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    static constexpr int kType = 65538;
    static constexpr int kDefaultFlags = 4096;
    static constexpr int kMaxSide = 8192;

    explicit ZuGraphicsPixmapItem(QGraphicsItem *parent = nullptr, int flags = kDefaultFlags);
    ~ZuGraphicsPixmapItem() override;

    // Reads path at width x height (worker thread, events flowing); returns the height cut to int.
    int setPixmap(const QString &path, int width, int height);
    // Reads the file again at width x height times the device pixel ratio; the size stays.
    void updatePixmap(int width, int height);
    QString pixmap() const;
    QPixmap pixmapEx() const;
    void setPixmapEx(const QPixmap &pixmap);
    double width() const;
    double height() const;
    QString networkUrl() const;
    void setNetworkUrl(const QString &url);
    // Writes "dataid", "url", "zValue" (text), "dx", "dy", "width", "height"; other keys stay.
    void setSnaphotData(QJsonObject &record);
    QJsonObject getSnaphotData() const;
    // The board's save format. Export copies the file into folder (kept when there already) under the
    // MD5 text or the uuid; import reads the named file of folder only.
    void exportItemXml(QDomDocument *document, QDomElement *element, const QString &folder) override;
    void importItemXml(QDomDocument *document, QDomElement *element, const QString &folder) override;
    void exportOriginalInfoXml(QDomDocument *document, QDomElement *element);

    int type() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void setUuid(const QUuid &uuid) override;
    ZuItem *deepCopy() const override;
    void copyItemParameters(ZuItem *target) const override;
    QString exportName() override;
    ZuCoreGraphicsScene *scene() override;
    void resize(double width, double height) override;
    using ZuResizableGraphicsItem::resize;
    QSizeF size() const override;
    void clearSource() override;
    void sceneVisibleChanged(bool visible) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QPixmap m_pixmap;
    QString m_path;
    double m_width = 0;
    double m_height = 0;
    QString m_networkUrl;
    QJsonObject m_snapshot;
};
