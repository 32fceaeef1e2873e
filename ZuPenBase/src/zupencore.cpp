/*
 * Steers the local pen, highlighter and eraser and replays what other members draw. A press gives
 * the mouse or a finger a fresh uuid; each step is sent through sendMouse and then handed to
 * m_penObject, and the release also reports the finished record or the erased uuids through
 * penChanged. Incoming events follow the same press, move and release path in remoteData, through
 * one ZuPenObject per sender, while paintPen rebuilds a whole stroke from a snapshot record.
 * m_mouseStroke and m_touchStrokes hold what is down, and m_pressed is derived from both.
 */
#include "zupencore.h"

#include "zugraphicsstrokesgroup.h"
#include "zupenobject.h"
#include "zupenselectframe.h"

#include <zucoregraphicsscene.h>
#include <zugraphicsitem.h>
#include <zunumber.h>
#include <zuqtconvert.h>

#include <QDebug>
#include <QGraphicsView>

namespace {
// sendMouse writes these numbers and remoteData compares against them, so both ends of a room must
// agree on them.
constexpr int kActionPen = 2;
constexpr int kActionEraser = 3;

// The release event and the snapshot record of one stroke carry the same id, so a receiver can
// pair them.
QString newMessageId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Snapshot records carry "zValue" as text, other writers as a number.
double readNumber(const QJsonValue &value) { return value.isString() ? value.toString().toDouble() : value.toDouble(); }

// Where a snapshot record's stroke goes on this view: its points, offset and width, scaled.
struct RecordGeometry
{
    QList<QPointF> points;
    double scale = 1.0;
    double dx = 0;
    double dy = 0;
    int width = 0;
};

// A record with a number beyond the board is dropped whole: a stroke half drawn would be worse.
bool readRecordGeometry(const QJsonObject &record, double viewWidth, double zoom, RecordGeometry *out)
{
    // On a false return *out may be half filled, so the caller must not use it.
    int boardWidth = 0;
    if (!ZuNumber::toInt(record.value(QStringLiteral("boardWidth")).toDouble(), &boardWidth))
        return false;
    // A record without a board width counts as drawn at this view's width, which leaves 1 / zoom
    // as the scale.
    if (boardWidth == 0)
        boardWidth = int(viewWidth);
    // The width ratio with the view's zoom taken out again: a 960 wide view, a 1920 wide board and
    // zoom 1 give 0.5. The tests avoid a division by zero, as when there is neither a board width
    // nor a view.
    out->scale = boardWidth != 0 && zoom != 0 ? (viewWidth / boardWidth) / zoom : 1.0;
    qDebug() << "scale ==============" << out->scale << viewWidth << boardWidth << zoom
             << record.value(QStringLiteral("boardWidth"));
    out->dx = readNumber(record.value(QStringLiteral("dx")));
    out->dy = readNumber(record.value(QStringLiteral("dy")));
    if (!ZuNumber::inRange(out->dx * out->scale) || !ZuNumber::inRange(out->dy * out->scale))
        return false;
    const QJsonValue z = record.value(QStringLiteral("zValue"));
    // A missing z value is fine, since paintPen then leaves the group's z alone; one that is
    // present must be in range.
    if (!z.isUndefined() && !ZuNumber::inRange(readNumber(z)))
        return false;
    // The text has the form "x,y;x,y". A part with fewer than two fields is skipped, so a trailing
    // semicolon or an empty text adds no point.
    for (const QString &part : record.value(QStringLiteral("pos")).toString().split(QLatin1Char(';'))) {
        const QStringList fields = part.split(QLatin1Char(','));
        if (fields.size() < 2)
            continue;
        int x = 0;
        int y = 0;
        // Checked before and after scaling, because a coordinate that fits on the sender's board
        // can leave the range once it is enlarged.
        if (!ZuNumber::toInt(fields.at(0).toFloat(), &x) || !ZuNumber::toInt(fields.at(1).toFloat(), &y)
            || !ZuNumber::inRange(x * out->scale) || !ZuNumber::inRange(y * out->scale))
            return false;
        out->points.append(QPointF(x * out->scale, y * out->scale));
    }
    const int recordWidth = record.value(QStringLiteral("width")).toInt();
    if (!ZuNumber::inRange(recordWidth) || !ZuNumber::toInt(recordWidth * out->scale, &out->width))
        return false;
    // Keeps thin strokes visible when shrunk: width 10 at scale 0.5 becomes 5 and stays, but width
    // 4 becomes 2 and goes back to 4.
    if (out->width <= 2)
        out->width = recordWidth;
    return true;
}

} // namespace

ZuPenCore::ZuPenCore(QObject *parent)
    : QObject(parent)
{
    setSurportTypeList({ 0, 2, 1 });
    setItemTypeList({ ZuGraphicsStrokesGroup::kType });
    m_penObject = new ZuPenObject(this);
    connect(m_penObject, &ZuPenObject::sig_eraseItem, this, &ZuPenCore::sig_eraseItem);
    // Raised inside a press of m_penObject that meets a stroke still open. The stroke is then
    // released from here, so that the room and the record listeners hear of it too.
    connect(m_penObject, &ZuPenObject::sig_openStrokeInterrupted, this,
        [this](int touchId, const QUuid &) { finishOpenStrokes(touchId); });
}

ZuPenCore::~ZuPenCore()
{
    // Once shown, the frame belongs to its scene, which deletes it; the QPointer is null if that
    // has happened already. A frame that is on no scene has no other owner.
    if (m_selectFrame && !m_selectFrame->scene())
        delete m_selectFrame.data();
}

ZuPenObject *ZuPenCore::penObject() const { return m_penObject; }

// Remote builders are not told here; remoteBuilder hands them the current scene with their next
// event.
void ZuPenCore::currentSceneChanged(ZuCoreGraphicsScene *scene)
{
    ZuObjectCore::currentSceneChanged(scene);
    m_penObject->setScene(scene);
}

// mouseType is 0 for a press, 1 for a move and 2 for a release. Releases pass (0, 0), since
// remoteData does not use the position of a release. With m_isCanRemote off nothing is sent, but
// the local stroke goes on.
void ZuPenCore::sendMouse(
    int touchId, const QPointF &point, int mouseType, const QUuid &stroke, const QString &messageid)
{
    if (!m_isCanRemote)
        return;
    const int stylus = m_penObject->stylus();
    QJsonObject json;
    const QString uuid = stroke.toString(QUuid::WithoutBraces);
    if (stylus == 0 || stylus == 2) {
        const bool pen = stylus == 0;
        json.insert(QStringLiteral("x"), point.x());
        json.insert(QStringLiteral("y"), point.y());
        json.insert(QStringLiteral("mousetype"), mouseType);
        json.insert(QStringLiteral("id"), touchId);
        json.insert(QStringLiteral("width"), pen ? m_penObject->penWidth() : m_penObject->markerWidth());
        // name() gives #RRGGBB without alpha; the half transparency of the highlighter is put on
        // by the receiving ZuPenObject.
        json.insert(QStringLiteral("color"), (pen ? m_penObject->penColor() : m_penObject->markerColor()).name());
        json.insert(QStringLiteral("pen"), pen);
        json.insert(QStringLiteral("uuid"), uuid);
        emit sig_sendRemoteData(stroke, kActionPen, json, messageid);
        return;
    }
    json.insert(QStringLiteral("mousetype"), mouseType);
    json.insert(QStringLiteral("x"), point.x());
    json.insert(QStringLiteral("y"), point.y());
    json.insert(QStringLiteral("width"), double(m_penObject->eraserWidth()));
    json.insert(QStringLiteral("id"), touchId);
    json.insert(QStringLiteral("uuid"), uuid);
    emit sig_sendRemoteData(stroke, kActionEraser, json, messageid);
}

// Drawing reports the stroke's record, erasing the uuids collected since the last press. Call it
// after m_penObject's release, which fills both.
void ZuPenCore::penChanged(QJsonObject &record)
{
    const int stylus = m_penObject->stylus();
    if (stylus == 0 || stylus == 2)
        emit sig_penChanged(record);
    else if (stylus == 1)
        emit sig_removeItem(m_penObject->erasedUuids());
}

// Call after each change to m_mouseStroke or m_touchStrokes. The presses set m_pressed to true
// directly.
void ZuPenCore::updatePressed() { m_pressed = !m_mouseStroke.isNull() || !m_touchStrokes.isEmpty(); }

// A press that finds a stroke still open finishes it first, under its own uuid and reported, so
// that no two items share a uuid and no pieces stay outside a group.
void ZuPenCore::finishOpenStrokes(int touchId)
{
    // Id -1 stands for the mouse. Its open stroke is ended by a finger's press as well, while
    // other fingers keep drawing. An eraser has no open stroke, so its uuid is simply replaced by
    // the next press.
    if (!m_mouseStroke.isNull() && m_penObject->hasOpenStroke(-1))
        releasePointer();
    if (touchId != -1 && m_touchStrokes.contains(touchId))
        releaseTouch(touchId, true);
}

bool ZuPenCore::inputDevicePress(const QPointF &scenePos, const double &pressure)
{
    Q_UNUSED(pressure)
    finishOpenStrokes(-1);
    // Must follow finishOpenStrokes, which still needs the old uuid to close the earlier stroke.
    m_mouseStroke = QUuid::createUuid();
    m_pressed = true;
    sendMouse(-1, scenePos, 0, m_mouseStroke, QString());
    // False while m_penObject is erasing an area; the press has been sent to the room by then.
    return m_penObject->inputDevicePress(scenePos, m_mouseStroke, -1);
}

bool ZuPenCore::inputDeviceMove(const QPointF &scenePos, const double &pressure)
{
    Q_UNUSED(pressure)
    if (!m_pressed || m_mouseStroke.isNull())
        return true;
    // A move with no button down has returned above, so hovering sends nothing.
    sendMouse(-1, scenePos, 1, m_mouseStroke, QString());
    m_penObject->inputDeviceMove(scenePos, m_mouseStroke, -1);
    return true;
}

bool ZuPenCore::inputDeviceRelease()
{
    if (!m_pressed || m_mouseStroke.isNull())
        return false;
    return releasePointer();
}

// Ends the mouse stroke for inputDeviceRelease, for a new press and for foucesMouseRelease alike.
bool ZuPenCore::releasePointer()
{
    const QUuid stroke = m_mouseStroke;
    const QString messageid = newMessageId();
    QJsonObject record;
    // Cleared before anything is emitted, so that a slot calling back into this object finds no
    // mouse stroke to release a second time. updatePressed has to see the cleared uuid.
    m_mouseStroke = QUuid();
    updatePressed();
    sendMouse(-1, QPointF(0, 0), 2, stroke, messageid);
    const bool answer = m_penObject->inputDeviceRelease(stroke, record, -1);
    // Added after the release, which writes the stroke's own fields into the record.
    record.insert(QStringLiteral("messageid"), messageid);
    penChanged(record);
    return answer;
}

bool ZuPenCore::inputDevicePress(int touchId, const QPointF &scenePos, const double &pressure)
{
    Q_UNUSED(pressure)
    finishOpenStrokes(touchId);
    // Each finger has its own uuid, so two fingers give two strokes that can be told apart, erased
    // and undone by uuid.
    const QUuid stroke = QUuid::createUuid();
    m_touchStrokes.insert(touchId, stroke);
    m_pressed = true;
    sendMouse(touchId, scenePos, 0, stroke, QString());
    return m_penObject->inputDevicePress(scenePos, stroke, touchId);
}

bool ZuPenCore::inputDeviceMove(int touchId, const QPointF &scenePos, const double &pressure)
{
    Q_UNUSED(pressure)
    const QUuid stroke = m_touchStrokes.value(touchId);
    sendMouse(touchId, scenePos, 1, stroke, QString());
    return m_penObject->inputDeviceMove(scenePos, stroke, touchId);
}

bool ZuPenCore::inputDeviceRelease(int touchId)
{
    // A finger whose stroke was already ended, by foucesMouseRelease or sendEraseScrollItem for
    // instance, may still be lifted later; that release is ignored.
    if (!m_touchStrokes.contains(touchId))
        return false;
    return releaseTouch(touchId, true);
}

bool ZuPenCore::releaseTouch(int touchId, bool reportErase)
{
    // take() removes the finger first, so updatePressed and any slot called below see it as
    // lifted.
    const QUuid stroke = m_touchStrokes.take(touchId);
    updatePressed();
    const QString messageid = newMessageId();
    sendMouse(touchId, QPointF(0, 0), 2, stroke, messageid);
    QJsonObject record;
    const bool answer = m_penObject->inputDeviceRelease(stroke, record, touchId);
    record.insert(QStringLiteral("messageid"), messageid);
    penChanged(record);
    // After eraseScrollItem the local pieces are gone, but the stroke's events have been sent, so
    // it is reported as erased by uuid.
    if (reportErase && m_eraseScroll)
        emit sig_eraseItem(stroke.toString(QUuid::WithoutBraces));
    // The flag covers all fingers down together, so it lasts until the last of them is lifted.
    if (m_touchStrokes.isEmpty())
        m_eraseScroll = false;
    return answer;
}

// Forces an end to whatever is down, as if the mouse and every finger had been released.
void ZuPenCore::foucesMouseRelease()
{
    if (!m_pressed)
        return;
    if (!m_mouseStroke.isNull())
        releasePointer();
    // releaseTouch clears the flag with the last finger, so its value is kept here and put back
    // after the loop.
    const bool eraseScroll = m_eraseScroll;
    // keys() returns a copy, which lets releaseTouch take entries out of the map during the loop.
    for (int id : m_touchStrokes.keys()) { // ascending
        m_eraseScroll = eraseScroll; // left unchanged by this forced end
        releaseTouch(id, true);
    }
    m_eraseScroll = eraseScroll;
    m_touchStrokes.clear();
    updatePressed();
}

// Second half of the erase that eraseScrollItem starts: ends each finger's stroke in the room and
// reports it as erased, without a penChanged report. If the flag is not set, the fingers are
// forgotten and nothing is sent.
void ZuPenCore::sendEraseScrollItem()
{
    if (m_touchStrokes.isEmpty()) {
        m_eraseScroll = false;
        return;
    }
    if (m_eraseScroll) {
        for (auto it = m_touchStrokes.cbegin(); it != m_touchStrokes.cend(); ++it) {
            const QString messageid = newMessageId();
            sendMouse(it.key(), QPointF(0, 0), 2, it.value(), messageid);
            QJsonObject record;
            // cancelOpenStrokes has dropped the drawn strokes, so for a pen this finds none and
            // leaves the record without stroke data.
            m_penObject->inputDeviceRelease(it.value(), record, it.key());
            record.insert(QStringLiteral("messageid"), messageid);
            emit sig_eraseItem(it.value().toString(QUuid::WithoutBraces));
        }
    }
    m_touchStrokes.clear();
    m_eraseScroll = false;
    updatePressed();
}

// Throws away the strokes being drawn but keeps their uuids in m_touchStrokes, because the later
// release or sendEraseScrollItem needs them to tell the others.
void ZuPenCore::eraseScrollItem()
{
    m_eraseScroll = true;
    m_penObject->cancelOpenStrokes();
}

void ZuPenCore::hideEraseWidget() { m_penObject->hideEraseWidget(); }

// Returns the sender's builder, made on first use and kept as a child of this object. Separate
// builders keep members who draw at once from mixing their touch ids, colours and widths.
ZuPenObject *ZuPenCore::remoteBuilder(const QString &sender)
{
    ZuPenObject *builder = m_remoteObjects.value(sender);
    if (!builder) {
        builder = new ZuPenObject(this);
        connect(builder, &ZuPenObject::sig_eraseItem, this, &ZuPenCore::sig_eraseItem);
        // A sender's stroke cut short by its next press is finished under its own uuid.
        connect(
            builder, &ZuPenObject::sig_openStrokeInterrupted, this, [this, builder](int touchId, const QUuid &uuid) {
                QJsonObject record;
                const int stylus = builder->stylus();
                // With the eraser set there is no record to report; finishInterrupted then closes
                // the stroke itself.
                if (stylus != 0 && stylus != 2)
                    return;
                builder->inputDeviceRelease(uuid, record, touchId);
                emit sig_penChanged(record);
            });
        m_remoteObjects.insert(sender, builder);
    }
    // Set on every call, as the page may have changed since this sender's last event.
    builder->setScene(scene());
    return builder;
}

// uuid names the sender; the stroke's own uuid is inside data. Numbers are checked before
// remoteBuilder runs, so a dropped event creates no builder and changes no settings.
void ZuPenCore::remoteData(const QString &uuid, int actionType, const QJsonObject &data)
{
    if (!m_isCanRemote || (actionType != kActionPen && actionType != kActionEraser))
        return;
    const QPointF point(data.value(QStringLiteral("x")).toDouble(), data.value(QStringLiteral("y")).toDouble());
    int eraserWidth = 0; // sent scaled, fractional
    if (!ZuNumber::inRange(point.x()) || !ZuNumber::inRange(point.y())
        || (actionType == kActionEraser
            && !ZuNumber::toInt(data.value(QStringLiteral("width")).toDouble(), &eraserWidth))) {
        qWarning() << "remote pen input dropped: a number beyond the board" << uuid;
        return;
    }
    ZuPenObject *builder = remoteBuilder(uuid);
    const int mouseType = data.value(QStringLiteral("mousetype")).toInt();
    const QUuid stroke = QUuid::fromString(data.value(QStringLiteral("uuid")).toString());
    const QString messageid = data.value(QStringLiteral("messageid")).toString();
    if (actionType == kActionEraser) {
        builder->setStylus(1);
        builder->setEraserWidth(eraserWidth);
        if (mouseType == 0) {
            // Erasing runs under id -1 whatever id was sent, so a sender has one eraser path at a
            // time.
            builder->inputDevicePress(point, stroke, -1);
        } else if (mouseType == 1) {
            builder->inputDeviceMove(point, stroke, -1);
        } else {
            QJsonObject record { { QStringLiteral("messageid"), messageid } };
            builder->inputDeviceRelease(stroke, record, -1);
            emit sig_removeItem(builder->erasedUuids());
        }
        return;
    }
    const bool isPen = data.value(QStringLiteral("pen")).toBool();
    const int width = data.value(QStringLiteral("width")).toInt();
    const QColor color(data.value(QStringLiteral("color")).toString());
    // Highlighter input keeps its sent id too, so two fingers arrive as two strokes.
    const int touchId = data.value(QStringLiteral("id")).toInt();
    // Set again with each event, because one builder serves all strokes of its sender and the
    // release colours the group with the values held at that moment.
    builder->setStylus(isPen ? 0 : 2);
    if (isPen) {
        builder->setPenWidth(width);
        builder->setPenColor(color);
    } else {
        builder->setMarkerWidth(width);
        builder->setMarkerColor(color);
    }
    if (mouseType == 0) {
        builder->inputDevicePress(point, stroke, touchId);
    } else if (mouseType == 1) {
        builder->inputDeviceMove(point, stroke, touchId);
    } else {
        QJsonObject record;
        builder->inputDeviceRelease(stroke, record, touchId);
        record.insert(QStringLiteral("messageid"), messageid);
        emit sig_penChanged(record);
    }
}

// Draws one finished stroke from its snapshot through the local m_penObject. That object takes its
// colour, width and stylus from its settings, so they are borrowed for the call and put back at
// the end.
void ZuPenCore::paintPen(const QJsonObject &record)
{
    QGraphicsView *view = scene() && !scene()->views().isEmpty() ? scene()->views().first() : nullptr;
    const double viewWidth = view ? view->width() : 0;
    // The horizontal zoom, rounded to two decimals: 1.2345 becomes 1.23.
    const double zoom = view ? QString::number(view->transform().m11(), 'f', 2).toDouble() : 1.0;
    RecordGeometry geometry;
    // Returns before any setting is borrowed, so there is nothing to put back.
    if (!readRecordGeometry(record, viewWidth, zoom, &geometry)) {
        qWarning() << "snapshot record dropped: a number beyond the board"
                   << record.value(QStringLiteral("dataid")).toString();
        return;
    }
    const QList<QPointF> &points = geometry.points;
    const double scale = geometry.scale;
    const double dx = geometry.dx;
    const double dy = geometry.dy;

    const QColor penColor = m_penObject->penColor();
    const int penWidth = m_penObject->penWidth();
    const QColor markerColor = m_penObject->markerColor();
    const int markerWidth = m_penObject->markerWidth();
    const int stylus = m_penObject->stylus();

    const int type = record.value(QStringLiteral("type")).toInt();
    const QColor color = ZuQtConvert::stringToColor(record.value(QStringLiteral("color")).toString());
    const int width = geometry.width;
    if (type == 0) {
        m_penObject->setPenWidth(width);
        m_penObject->setPenColor(color);
    } else if (type == 2) {
        m_penObject->setMarkerWidth(width);
        m_penObject->setMarkerColor(color);
    }
    // Set on m_penObject directly, not through ZuPenCore::setStylus, so the tool's own stylus is
    // untouched. It must come before strokesGroupFromPoints, which reads it.
    m_penObject->setStylus(type);
    if (!points.isEmpty()) {
        if (ZuGraphicsStrokesGroup *group = m_penObject->strokesGroupFromPoints(points)) {
            group->setUuid(QUuid::fromString(record.value(QStringLiteral("dataid")).toString()));
            group->setColor(color);
            // The offset stays on the group, fractions included, so a moved stroke keeps its place.
            group->setPos(dx * scale, dy * scale);
            // Without a stored value the group keeps the z it has after being added to the page.
            if (record.contains(QStringLiteral("zValue")))
                ZuGraphicsItem::assignZValue(group, readNumber(record.value(QStringLiteral("zValue"))));
        }
    }
    m_penObject->setPenColor(penColor);
    m_penObject->setPenWidth(penWidth);
    m_penObject->setMarkerColor(markerColor);
    m_penObject->setMarkerWidth(markerWidth);
    m_penObject->setStylus(stylus);
}

void ZuPenCore::showFrame(QGraphicsItem *item) { ZuPenObject::showFrame(item); }

void ZuPenCore::showFrameItems(const QList<QGraphicsItem *> &items)
{
    // Made on first use and then reused. If the page that owned it has deleted it, the QPointer is
    // null and a new one is made. With no current page it stays with the tool, whose destructor
    // deletes it.
    if (!m_selectFrame)
        m_selectFrame = new ZuPenSelectFrame;
    m_selectFrame->setItems(items);
    if (ZuCoreGraphicsScene *page = scene())
        page->addItem(m_selectFrame);
    m_selectFrame->setVisible(true);
    m_selectFrame->setEnclosedItems(items);
    m_selectFrame->checkContainsCopyItems(items);
}

void ZuPenCore::hideFrameItems()
{
    if (m_selectFrame)
        m_selectFrame->hideFrameItems();
}

ZuPenSelectFrame *ZuPenCore::selectFrame() const { return m_selectFrame; }
bool ZuPenCore::isMainShowFrames() { return false; }
ZuGraphicsItemDelegate *ZuPenCore::getItemDelegate(QGraphicsItem *item) { return ZuPenObject::getItemDelegate(item); }

void ZuPenCore::setStylus(int stylus)
{
    ZuObjectCore::setStylus(stylus);
    // sendMouse and penChanged ask m_penObject for the stylus, so it has to change together with
    // the base class.
    m_penObject->setStylus(stylus);
}

void ZuPenCore::exportScene(QList<ZuSaveDataItem> &out, const QString &text)
{
    Q_UNUSED(text)
    m_penObject->exportScene(out);
}

void ZuPenCore::importScene(const QList<ZuSaveDataItem> &records, const QString &text)
{
    Q_UNUSED(text)
    m_penObject->importScene(records);
}

void ZuPenCore::setEraseArea(const QRectF &area) { m_penObject->setEraseArea(area); }
void ZuPenCore::setEndErase() { m_penObject->setEndErase(); }
QString ZuPenCore::exportName() { return QStringLiteral("penCore"); }

void ZuPenCore::exportSceneXml(QDomDocument *document, QDomElement *element, const QString &text)
{
    m_penObject->exportSceneXml(document, element, text);
}

void ZuPenCore::importSceneXml(QDomDocument *document, QDomElement *element, const QString &text)
{
    m_penObject->importSceneXml(document, element, text);
}

QColor ZuPenCore::penColor() const { return m_penObject->penColor(); }
void ZuPenCore::setPenColor(const QColor &color) { m_penObject->setPenColor(color); }
int ZuPenCore::penWidth() const { return m_penObject->penWidth(); }
void ZuPenCore::setPenWidth(int width) { m_penObject->setPenWidth(width); }
QColor ZuPenCore::markerColor() const { return m_penObject->markerColor(); }
void ZuPenCore::setMarkerColor(const QColor &color) { m_penObject->setMarkerColor(color); }
int ZuPenCore::markerWidth() const { return m_penObject->markerWidth(); }
void ZuPenCore::setMarkerWidth(int width) { m_penObject->setMarkerWidth(width); }
double ZuPenCore::eraserWidth() const { return m_penObject->eraserWidth(); }
// Whole units are stored: 12.7 becomes 12, and eraserWidth() then returns 12.
void ZuPenCore::setEraserWidth(double width) { m_penObject->setEraserWidth(int(width)); }
bool ZuPenCore::getIsCanRemote() const { return m_isCanRemote; }
// Works in both directions: sendMouse stops sending and remoteData ignores what arrives.
void ZuPenCore::setIsCanRemote(bool canRemote) { m_isCanRemote = canRemote; }
void ZuPenCore::setIsCanRedo(bool canRedo) { m_penObject->setIsCanRedo(canRedo); }
