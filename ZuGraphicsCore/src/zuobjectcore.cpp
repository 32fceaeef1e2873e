/*
 * Base of the tools: it stores the current page, the stylus and the type lists, and gives the
 * event, frame, export and import hooks neutral defaults. A subclass overrides the hooks it needs.
 * The stored values are private to this class, so subclasses reach them through the accessors, and
 * an override of currentSceneChanged or setStylus must call the base version to keep scene() and
 * stylus() up to date.
 */
#include "zuobjectcore.h"
#include "zucoregraphicsscene.h"

class ZuObjectCorePrivate
{
public:
    ZuCoreGraphicsScene *scene = nullptr;
    int stylus = 0;
    QList<int> styluses;
    QList<int> itemTypes;
    QStringList pasteTypes;
};

ZuObjectCore::ZuObjectCore() : d(std::make_unique<ZuObjectCorePrivate>()) {}

ZuObjectCore::~ZuObjectCore() = default;

ZuCoreGraphicsScene *ZuObjectCore::scene() const { return d->scene; }
int ZuObjectCore::stylus() const { return d->stylus; }
// The list setters replace the whole list, they do not append. The lists are only stored here; no
// method of this class filters by them.
void ZuObjectCore::setSurportTypeList(const QList<int> &styluses) { d->styluses = styluses; }
QList<int> ZuObjectCore::surportTypeList() const { return d->styluses; }
void ZuObjectCore::setItemTypeList(const QList<int> &types) { d->itemTypes = types; }
QList<int> ZuObjectCore::itemTypeList() const { return d->itemTypes; }
void ZuObjectCore::setSurportPasteTypeList(const QStringList &formats) { d->pasteTypes = formats; }
QStringList ZuObjectCore::surportPasteTypeList() const { return d->pasteTypes; }

void ZuObjectCore::currentSceneChanged(ZuCoreGraphicsScene *scene)
{
    // Stored before registering, so scene() already returns the new page while addObject runs. A
    // null scene clears the pointer and registers nowhere.
    d->scene = scene;
    if (scene)
        scene->addObject(this);
}

// The defaults for pointer input ignore position and pressure and report true, with or without a
// touch id.
bool ZuObjectCore::inputDevicePress(int, const QPointF &, const double &) { return true; }
bool ZuObjectCore::inputDevicePress(const QPointF &, const double &) { return true; }
bool ZuObjectCore::inputDeviceMove(int, const QPointF &, const double &) { return true; }
bool ZuObjectCore::inputDeviceMove(const QPointF &, const double &) { return true; }
bool ZuObjectCore::inputDeviceRelease(int) { return true; }
bool ZuObjectCore::inputDeviceRelease() { return true; }
void ZuObjectCore::remoteData(const QString &, int, const QJsonObject &) {}
void ZuObjectCore::itemChanged(QGraphicsItem *, QGraphicsItem::GraphicsItemChange, const QVariant &) {}
void ZuObjectCore::remoteRemoveItem(QGraphicsItem *) {}
void ZuObjectCore::clearItems() {}
void ZuObjectCore::showFrame(QGraphicsItem *) {}
void ZuObjectCore::showFrameItems(const QList<QGraphicsItem *> &) {}
void ZuObjectCore::hideFrameItems() {}
bool ZuObjectCore::isMainShowFrames() { return true; }
// Null is the default answer, so a caller has to check the result before using it.
ZuGraphicsItemDelegate *ZuObjectCore::getItemDelegate(QGraphicsItem *) { return nullptr; }
void ZuObjectCore::setStylus(int stylus) { d->stylus = stylus; }
void ZuObjectCore::exportScene(QList<ZuSaveDataItem> &, const QString &) {}
void ZuObjectCore::importScene(const QList<ZuSaveDataItem> &, const QString &) {}
void ZuObjectCore::setEraseArea(const QRectF &) {}
void ZuObjectCore::setEndErase() {}
QString ZuObjectCore::exportName() { return QString(); }
void ZuObjectCore::exportSceneXml(QDomDocument *, QDomElement *, const QString &) {}
void ZuObjectCore::importSceneXml(QDomDocument *, QDomElement *, const QString &) {}
void ZuObjectCore::pasteItem(const QMimeData *, const QPointF &) {}
