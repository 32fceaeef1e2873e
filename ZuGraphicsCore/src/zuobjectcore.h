#pragma once
#include "zugraphicscore_global.h"
#include "zusavedataitem.h"

#include <QGraphicsItem>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

class QDomDocument;
class QDomElement;
class QMimeData;
class ZuCoreGraphicsScene;
class ZuGraphicsItemDelegate;

// A tool ("object core") that a page feeds with pointer input, item changes, erase requests,
// remote data and export/import requests. Tools live on the GUI thread and are never copied;
// the page does not own them.
class ZUGRAPHICSCORE_EXPORT ZuObjectCore
{
public:
    ZuObjectCore();
    virtual ~ZuObjectCore();
    ZuObjectCore(const ZuObjectCore &) = delete;
    ZuObjectCore &operator=(const ZuObjectCore &) = delete;

    ZuCoreGraphicsScene *scene() const;
    int stylus() const;
    void setSurportTypeList(const QList<int> &styluses); // styluses that get pointer input
    QList<int> surportTypeList() const;
    void setItemTypeList(const QList<int> &types);       // item types whose records it imports
    QList<int> itemTypeList() const;
    void setSurportPasteTypeList(const QStringList &formats);
    QStringList surportPasteTypeList() const;

    virtual void currentSceneChanged(ZuCoreGraphicsScene *scene); // stores and registers with it
    virtual bool inputDevicePress(int touchId, const QPointF &scenePos, const double &pressure);
    virtual bool inputDevicePress(const QPointF &scenePos, const double &pressure);
    virtual bool inputDeviceMove(int touchId, const QPointF &scenePos, const double &pressure);
    virtual bool inputDeviceMove(const QPointF &scenePos, const double &pressure);
    virtual bool inputDeviceRelease(int touchId);
    virtual bool inputDeviceRelease();
    virtual void remoteData(const QString &uuid, int actionType, const QJsonObject &data);
    virtual void itemChanged(QGraphicsItem *item, QGraphicsItem::GraphicsItemChange change, const QVariant &value);
    virtual void remoteRemoveItem(QGraphicsItem *item);
    virtual void clearItems();
    virtual void showFrame(QGraphicsItem *item);
    virtual void showFrameItems(const QList<QGraphicsItem *> &items);
    virtual void hideFrameItems();
    // true: a multi-selection of this tool's items is framed by the page's selection frame.
    virtual bool isMainShowFrames();
    virtual ZuGraphicsItemDelegate *getItemDelegate(QGraphicsItem *item);
    virtual void setStylus(int stylus);
    virtual void exportScene(QList<ZuSaveDataItem> &out, const QString &text);
    virtual void importScene(const QList<ZuSaveDataItem> &records, const QString &text);
    virtual void setEraseArea(const QRectF &area);
    virtual void setEndErase();
    virtual QString exportName(); // empty: no part in XML export and import
    virtual void exportSceneXml(QDomDocument *document, QDomElement *element, const QString &text);
    virtual void importSceneXml(QDomDocument *document, QDomElement *element, const QString &text);
    virtual void pasteItem(const QMimeData *data, const QPointF &scenePos);

private:
    std::unique_ptr<class ZuObjectCorePrivate> const d;
};
