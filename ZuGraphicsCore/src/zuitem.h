#pragma once
#include "zugraphicscore_global.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <memory>

class QDomDocument;
class QDomElement;
class ZuCoreGraphicsScene;

// Identity, colour, source address and export/import of every board item (and of pages).
class ZUGRAPHICSCORE_EXPORT ZuItem
{
public:
    ZuItem();
    virtual ~ZuItem();
    ZuItem(const ZuItem &) = delete;
    ZuItem &operator=(const ZuItem &) = delete;

    virtual QUuid uuid() const;
    virtual void setUuid(const QUuid &uuid); // items override it to also write data role 5
    virtual ZuItem *deepCopy() const = 0;
    virtual void copyItemParameters(ZuItem *target) const = 0;
    virtual void importItem(const QVariantMap &map);
    virtual QVariantMap exportItem();
    virtual void exportItemXml(QDomDocument *document, QDomElement *element, const QString &text);
    virtual void importItemXml(QDomDocument *document, QDomElement *element, const QString &text);
    virtual QString exportName();
    virtual ZuCoreGraphicsScene *scene(); // null here; items return the page they lie on
    virtual QUrl sourceUrl() const;
    virtual void setSourceUrl(const QUrl &url);
    virtual QColor color() const;
    virtual void setColor(const QColor &color);

private:
    std::unique_ptr<class ZuItemPrivate> const d;
};
