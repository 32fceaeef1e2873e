/*
 * Turns input into strokes on a page, or erases when the stylus is 1. A press opens a
 * ZuGraphicsStroke under its touch id, moves add polygon pieces straight to the scene, and the
 * release gathers the pieces into one ZuGraphicsStrokesGroup and writes its snapshot record. The
 * open state lies in maps keyed by touch id, -1 for the mouse, so a press must come before the
 * moves and the release of its id. Groups can also be built from stored points or saved records,
 * without those steps.
 */
#include "zupenobject.h"

#include "zugraphicspolygonitem.h"
#include "zugraphicsstrokesgroup.h"

#include <zucoregraphicsscene.h>
#include <zugraphicsitemdelegate.h>
#include <zugraphicsscene.h>
#include <zuqtconvert.h>

#include <QBrush>
#include <QDebug>
#include <QDomElement>
#include <QWidget>

namespace {
constexpr double kPieceDistance = 10.0; // scene units summed before a new piece
} // namespace

ZuPenObject::ZuPenObject(QObject *parent)
    : QObject(parent)
{
}

ZuPenObject::~ZuPenObject() = default;

// Opens a stroke or starts erasing at pos. Returns false, changing nothing, while an area erase is
// running.
bool ZuPenObject::inputDevicePress(const QPointF &pos, const QUuid &uuid, int touchId)
{
    if (areaErasing)
        return false;
    // erasedUuids() therefore covers what was erased since the latest press.
    erasedUuidList.clear();
    // inputKind 0 means that the last press came from the mouse. Its open stroke is finished even
    // when a finger presses now.
    if (inputKind == 0 && strokes.contains(-1))
        finishInterrupted(-1);
    if (strokes.contains(touchId))
        finishInterrupted(touchId);
    inputKind = touchId != -1 ? 1 : 0;

    double w = 0;
    if (m_stylus == 1) {
        eraseSegment(touchId, pos, pos, m_eraserWidth, m_eraserWidth);
        if (m_eraserCursor && m_eraserCursor->isVisible())
            m_eraserCursor->hide();
    } else if (m_stylus == 0 || m_stylus == 2) {
        w = m_stylus == 0 ? m_penWidth : m_markerWidth;
        auto *stroke = new ZuGraphicsStroke;
        const QList<StrokePoint> pts = stroke->addPoint(pos, w, false);
        strokes.insert(touchId, stroke);
        strokeUuids.insert(touchId, uuid);
        // The first piece is capped at both ends, since it may also be the last one if the pointer
        // does not move.
        ZuGraphicsPolygonItem *piece = createPolygonItem(pts, true, true);
        addPieceToStroke(touchId, piece, stroke);
        piece->setCorrespondingPoint(pos);
        // A preview that bridges the gap between the last fixed piece and the pointer. It is not
        // given to the stroke, so it does not end up in the group.
        auto *temp = new ZuGraphicsPolygonItem(QLineF(pos, pos), w, w);
        setupPolygonItem(temp);
        temp->setData(-2, QStringLiteral("temp_item"));
        tempItems.insert(touchId, temp);
        if (m_scene)
            m_scene->addItem(temp);
    }
    // Stored for the eraser too: the next move erases from here, and a move for an id without an
    // entry is refused.
    lastPoints.insert(touchId, pos);
    return true;
}

// Gives listeners the chance to release the open stroke under its own uuid and report it. The
// second look at strokes shows whether one did; if not, the stroke is closed here and its record
// is dropped.
void ZuPenObject::finishInterrupted(int touchId)
{
    emit sig_openStrokeInterrupted(touchId, strokeUuids.value(touchId));
    if (strokes.contains(touchId)) {
        QJsonObject record;
        const int stylus = m_stylus;
        // With the eraser stylus, inputDeviceRelease would take its erase branch and leave the
        // stroke open.
        if (m_stylus != 0 && m_stylus != 2)
            m_stylus = 0; // the open stroke was drawn with a pen; finish it as one
        inputDeviceRelease(strokeUuids.value(touchId), record, touchId);
        m_stylus = stylus;
    }
}

// Fixes a new piece once enough distance has been summed, otherwise just stretches the preview.
// False means that the id has no press, or that its stroke has been released or cancelled.
bool ZuPenObject::inputDeviceMove(const QPointF &pos, const QUuid &uuid, int touchId)
{
    Q_UNUSED(uuid)
    if (areaErasing || !lastPoints.contains(touchId))
        return false;
    if (m_stylus == 1) {
        eraseSegment(touchId, lastPoints.value(touchId), pos, m_eraserWidth, m_eraserWidth);
    } else if (m_stylus == 0 || m_stylus == 2) {
        const double w = m_stylus == 0 ? m_penWidth : m_markerWidth;
        ZuGraphicsStroke *stroke = strokes.value(touchId);
        if (!stroke)
            return false;
        StrokePoint last = stroke->smoothPoints().last();
        // Each move adds its distance from the last smoothed point, not from the move before.
        // Moves to 4 and then 7 units away add up to 11, so a piece is fixed at 7 units.
        distances[touchId] += QLineF(QPointF(last.x, last.y), pos).length();
        if (distances.value(touchId) > kPieceDistance) {
            const QList<StrokePoint> pts = stroke->addPoint(pos, w, true);
            // No cap at the start, where the piece continues the one before it.
            ZuGraphicsPolygonItem *piece = createPolygonItem(pts, false, true);
            addPieceToStroke(touchId, piece, stroke);
            piece->setCorrespondingPoint(pos);
            distances[touchId] = 0;
            // addPoint has moved the end of the stroke, so the preview must start from the new
            // last point.
            last = stroke->smoothPoints().last();
        }
        if (ZuGraphicsPolygonItem *temp = tempItems.value(touchId))
            temp->setPolygon(capsulePolygon(QLineF(QPointF(last.x, last.y), pos), w, w));
    }
    lastPoints.insert(touchId, pos);
    return true;
}

// Closes the stroke of touchId and names the resulting group uuid. record is filled only if a pen
// or highlighter stroke was open; a release that finds none is logged and still returns true.
bool ZuPenObject::inputDeviceRelease(const QUuid &uuid, QJsonObject &record, int touchId)
{
    if (areaErasing)
        return false;
    if (m_stylus == 1) {
        endErase(touchId);
        inputKind = 2;
        return true;
    }
    if (m_stylus != 0 && m_stylus != 2)
        return true;
    if (!strokes.contains(touchId)) {
        qDebug() << "ZuPenObject::inputDeviceRelease"
                 << "warning: no stroke, no temp polygon item."
                 << "keys:" << strokes.keys() << "key:" << touchId;
        return true;
    }
    ZuGraphicsStroke *stroke = strokes.value(touchId);
    // The preview goes first; what remains are the pieces that form the finished stroke.
    if (ZuGraphicsPolygonItem *temp = tempItems.take(touchId))
        dropPiece(temp);
    const bool pen = m_stylus == 0;
    auto *group = new ZuGraphicsStrokesGroup(pen ? m_penColor : m_markerColor, m_stylus, nullptr);
    group->setUuid(uuid);
    group->setItems(stroke->polygonItems());
    group->setPenWidth(pen ? m_penWidth : m_markerWidth);
    strokes.remove(touchId);
    strokeUuids.remove(touchId);
    if (!distances.isEmpty())
        distances.remove(touchId);
    if (m_scene)
        m_scene->addItem(group);
    for (ZuGraphicsPolygonItem *piece : group->items()) {
        piece->setStrokesGroup(group);
        group->addToGroup(piece);
    }
    // Written once the page has given the group its z value.
    group->setSnaphotData(record);
    // While another finger still has a stroke open, inputKind stays as it is.
    if (strokes.isEmpty())
        inputKind = 2;
    return true;
}

// Takes a piece off the page and destroys it, so the pointer must not be used after the call.
void ZuPenObject::dropPiece(ZuGraphicsPolygonItem *piece)
{
    if (!m_scene) {
        delete piece;
        return;
    }
    m_scene->removeItem(piece, true);
    // A page scene only takes the piece off; a core scene has deleted it already.
    if (auto *page = qobject_cast<ZuGraphicsScene *>(m_scene.data())) {
        page->removeItemFromDeletion(piece);
        delete piece;
    }
}

// Removes unfinished strokes and previews without making a group, a record or a signal. A later
// move or release for such an id finds no stroke.
void ZuPenObject::discardOpenStrokes()
{
    for (ZuGraphicsStroke *stroke : qAsConst(strokes)) {
        for (ZuGraphicsPolygonItem *piece : stroke->polygonItems())
            dropPiece(piece); // the stroke dies with its last piece
    }
    strokes.clear();
    strokeUuids.clear();
    for (ZuGraphicsPolygonItem *temp : qAsConst(tempItems))
        dropPiece(temp);
    tempItems.clear();
    eraserIds.clear();
}

void ZuPenObject::cancelOpenStrokes()
{
    discardOpenStrokes();
    hideEraseWidget();
}

bool ZuPenObject::hasOpenStroke(int touchId) const { return strokes.contains(touchId); }

QList<int> ZuPenObject::openStrokeIds() const { return strokes.keys(); }

ZuGraphicsPolygonItem *ZuPenObject::createPolygonItem(const QList<StrokePoint> &points, bool startCap, bool endCap)
{
    const QPolygonF outline = strokeOutlinePolygon(points, startCap, endCap);
    auto *piece = new ZuGraphicsPolygonItem(outline, nullptr);
    // Keeps the whole outline, since addPieceToStroke may cut the drawn polygon of a highlighter
    // piece.
    piece->setFullPolygon(outline);
    setupPolygonItem(piece);
    return piece;
}

// Colours the piece by the current stylus. This has to happen before addPieceToStroke, which
// decides by the brush's opacity whether to cut.
void ZuPenObject::setupPolygonItem(ZuGraphicsPolygonItem *piece)
{
    if (!piece)
        return;
    QColor color = m_stylus == 0 ? m_penColor : m_markerColor;
    // Half opacity replaces whatever alpha the marker colour has.
    if (m_stylus != 0)
        color.setAlphaF(0.5);
    piece->setColor(color);
    piece->setData(0, 0);
}

void ZuPenObject::addPieceToStroke(
    int touchId, ZuGraphicsPolygonItem *piece, ZuGraphicsStroke *stroke, bool toScene)
{
    Q_UNUSED(touchId)
    if (!piece || !stroke)
        return;
    if (!piece->brush().isOpaque()) {
        // Translucent pieces of one stroke must not paint an area twice.
        for (ZuGraphicsPolygonItem *earlier : stroke->polygonItems()) {
            // Two layers at alpha 0.5 would cover 1 - 0.5 * 0.5 = 0.75 and show as a darker patch
            // at each joint. The rectangle test spares the costly subtraction for pieces that lie
            // apart.
            if (earlier->boundingRect().intersects(piece->boundingRect()))
                piece->setPolygon(piece->polygon().subtracted(earlier->polygon()));
        }
    }
    if (m_scene && toScene)
        m_scene->addItem(piece);
    // This enters the piece in the stroke's list. Done before the loop above, it would make the
    // piece subtract itself.
    piece->setStroke(stroke);
}

// The caller owns the result, which belongs to no stroke and no scene yet.
ZuGraphicsPolygonItem *ZuPenObject::polygonToPolygonItem(QPolygonF polygon)
{
    auto *piece = new ZuGraphicsPolygonItem(polygon, nullptr);
    setupPolygonItem(piece);
    return piece;
}

// The pieces join the page only inside their group: a piece added on its own is one more top-level
// item, and taking it into the group afterwards leaves a hole in Qt's top-level order that the next
// addition sorts away, which made loading a page grow with the square of its strokes.
ZuGraphicsStrokesGroup *ZuPenObject::strokesGroupFromPoints(QList<QPointF> points)
{
    // Past this test the loop runs at least once, so stroke is set when the group is built.
    if (points.isEmpty())
        return nullptr;
    // Width, like colour and opacity, comes from the current settings, so the caller must set them
    // and the stylus first, as ZuPenCore::paintPen does.
    const double w = m_stylus == 0 ? m_penWidth : m_markerWidth;
    ZuGraphicsStroke *stroke = nullptr;
    int summed = 0;
    for (const QPointF &p : qAsConst(points)) {
        if (stroke) {
            const StrokePoint last = stroke->smoothPoints().last();
            // Follows inputDeviceMove: near points are passed over until the summed distance
            // exceeds kPieceDistance, so not every stored point makes a piece.
            summed = int(summed + QLineF(QPointF(last.x, last.y), p).length());
            if (summed > kPieceDistance) {
                ZuGraphicsPolygonItem *piece = createPolygonItem(stroke->addPoint(p, w, true), false, true);
                addPieceToStroke(-1, piece, stroke, false);
                piece->setCorrespondingPoint(p);
                summed = 0;
            }
        } else {
            stroke = new ZuGraphicsStroke;
            ZuGraphicsPolygonItem *piece = createPolygonItem(stroke->addPoint(p, w, false), true, true);
            addPieceToStroke(-1, piece, stroke, false);
            piece->setCorrespondingPoint(p);
        }
    }
    // White is a starting value; the caller sets the real colour, and the uuid, on the returned
    // group.
    auto *group = new ZuGraphicsStrokesGroup(QColor(255, 255, 255, 255), m_stylus, nullptr);
    group->setItems(stroke->polygonItems());
    for (ZuGraphicsPolygonItem *piece : group->items()) {
        piece->setStrokesGroup(group);
        group->addToGroup(piece);
    }
    if (m_scene) {
        m_scene->addItem(group); // the pieces come along as its children
        for (ZuGraphicsPolygonItem *piece : group->items())
            m_scene->addItem(piece); // the page's own bookkeeping, as for a drawn piece
    }
    // Without a scene the group belongs to the caller.
    return group;
}

void ZuPenObject::setScene(ZuCoreGraphicsScene *scene) { m_scene = scene; }
ZuCoreGraphicsScene *ZuPenObject::scene() const { return m_scene; }
void ZuPenObject::setPenColor(const QColor &color) { m_penColor = color; }
QColor ZuPenObject::penColor() const { return m_penColor; }
void ZuPenObject::setPenWidth(int width) { m_penWidth = width; }
int ZuPenObject::penWidth() const { return m_penWidth; }
void ZuPenObject::setMarkerColor(const QColor &color) { m_markerColor = color; }
QColor ZuPenObject::markerColor() const { return m_markerColor; }
void ZuPenObject::setMarkerWidth(int width) { m_markerWidth = width; }
int ZuPenObject::markerWidth() const { return m_markerWidth; }
void ZuPenObject::setEraserWidth(int width) { m_eraserWidth = width; }
int ZuPenObject::eraserWidth() const { return m_eraserWidth; }
void ZuPenObject::setStylus(int stylus) { m_stylus = stylus; }
int ZuPenObject::stylus() const { return m_stylus; }
void ZuPenObject::setIsCanRedo(bool canRedo) { this->canRedo = canRedo; }
QStringList ZuPenObject::erasedUuids() const { return erasedUuidList; }

// Saves the finished strokes of a ZuGraphicsScene; another kind of scene, or none, adds nothing. A
// stroke still being drawn has no group yet and is left out.
void ZuPenObject::exportScene(QList<ZuSaveDataItem> &out)
{
    auto *page = qobject_cast<ZuGraphicsScene *>(m_scene.data());
    if (!page)
        return;
    for (QGraphicsItem *item : page->getFastAccessItems()) {
        auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item);
        if (!group || item->type() != ZuGraphicsStrokesGroup::kType)
            continue;
        ZuSaveDataItem record;
        record.uuid = group->uuid().toString(QUuid::WithoutBraces);
        record.type = ZuGraphicsStrokesGroup::kType;
        record.name = QStringLiteral("Strokes");
        record.data = group->exportItem();
        out.append(record);
    }
}

void ZuPenObject::exportSceneXml(QDomDocument *document, QDomElement *parent, const QString &path)
{
    auto *page = qobject_cast<ZuGraphicsScene *>(m_scene.data());
    if (!page)
        return;
    for (QGraphicsItem *item : page->getFastAccessItems()) {
        auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item);
        if (!group || item->type() != ZuGraphicsStrokesGroup::kType)
            continue;
        QDomElement element;
        // One element per group below parent. Its name has to be the tag that importSceneXml looks
        // for.
        ZuQtConvert::createDomElement(document, parent, &element, group->exportName());
        group->exportItemXml(document, &element, path);
    }
}

// Rebuilds groups from the records that exportScene writes; records of other item types are passed
// over, so a mixed list can be given.
void ZuPenObject::importScene(const QList<ZuSaveDataItem> &records)
{
    auto *page = qobject_cast<ZuGraphicsScene *>(m_scene.data());
    if (!page)
        return;
    for (const ZuSaveDataItem &record : records) {
        if (record.type != ZuGraphicsStrokesGroup::kType)
            continue;
        // White and stylus 0 are starting values, given before the record is read. The group is
        // filled before it joins the page.
        auto *group = new ZuGraphicsStrokesGroup(Qt::white, 0, nullptr);
        group->setUuid(QUuid::fromString(record.uuid));
        group->importItem(record.data);
        page->addItem(group);
    }
}

void ZuPenObject::importSceneXml(QDomDocument *document, QDomElement *element, const QString &path)
{
    auto *page = qobject_cast<ZuGraphicsScene *>(m_scene.data());
    if (!page)
        return;
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement child = node.toElement();
        // Text and comment nodes turn into a null element and are skipped, as are the elements of
        // other tools.
        if (child.isNull() || child.tagName() != QLatin1String("strokesGroup"))
            continue;
        auto *group = new ZuGraphicsStrokesGroup(Qt::white, 0, nullptr);
        group->importItemXml(document, &child, path);
        page->addItem(group);
    }
}

// Null for a null item or one that is not a strokes group, so callers can pass whatever is
// selected.
ZuGraphicsItemDelegate *ZuPenObject::getItemDelegate(QGraphicsItem *item)
{
    if (!item || item->type() != ZuGraphicsStrokesGroup::kType)
        return nullptr;
    auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item);
    return group ? group->delegate() : nullptr;
}

void ZuPenObject::showFrame(QGraphicsItem *item)
{
    ZuGraphicsItemDelegate *delegate = getItemDelegate(item);
    // Also covers a null item, which makes the use of item below valid.
    if (!delegate)
        return;
    // The controls have to exist before showControls can show them.
    delegate->createControls();
    item->setVisible(true);
    delegate->showControls();
}
