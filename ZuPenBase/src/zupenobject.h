#pragma once
#include "zugraphicsstroke.h"
#include "zupenbase_global.h"
#include "zustrokeoutline.h"

#include <zusavedataitem.h>

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>

class QDomDocument;
class QDomElement;
class QGraphicsItem;
class QWidget;
class ZuCoreGraphicsScene;
class ZuGraphicsItemDelegate;
class ZuGraphicsPolygonItem;
class ZuGraphicsStrokesGroup;

// Turns samples into strokes on one page, per touch id (-1 the mouse, -101 the area eraser), and
// erases whole strokes groups. Styluses: 0 pen, 1 eraser, 2 highlighter. Widths of pen and marker
// in scene units, the eraser's in view pixels. GUI thread only.
class ZUPENBASE_EXPORT ZuPenObject : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAreaEraserId = -101;

    explicit ZuPenObject(QObject *parent = nullptr);
    ~ZuPenObject() override;

    bool inputDevicePress(const QPointF &pos, const QUuid &uuid, int touchId);
    bool inputDeviceMove(const QPointF &pos, const QUuid &uuid, int touchId);
    // Fills record with the new group's snapshot record when a stroke is finished.
    bool inputDeviceRelease(const QUuid &uuid, QJsonObject &record, int touchId);
    void cancelOpenStrokes();
    bool hasOpenStroke(int touchId) const;
    QList<int> openStrokeIds() const;

    ZuGraphicsPolygonItem *createPolygonItem(const QList<StrokePoint> &points, bool startCap, bool endCap);
    void setupPolygonItem(ZuGraphicsPolygonItem *piece);
    void addPieceToStroke(int touchId, ZuGraphicsPolygonItem *piece, ZuGraphicsStroke *stroke, bool toScene = true);
    ZuGraphicsPolygonItem *polygonToPolygonItem(QPolygonF polygon);
    ZuGraphicsStrokesGroup *strokesGroupFromPoints(QList<QPointF> points);

    void setScene(ZuCoreGraphicsScene *scene);
    ZuCoreGraphicsScene *scene() const;
    void setPenColor(const QColor &color);
    QColor penColor() const;
    void setPenWidth(int width);
    int penWidth() const;
    void setMarkerColor(const QColor &color);
    QColor markerColor() const;
    void setMarkerWidth(int width);
    int markerWidth() const;
    void setEraserWidth(int width);
    int eraserWidth() const;
    void setStylus(int stylus);
    int stylus() const;
    void setIsCanRedo(bool canRedo);
    QStringList erasedUuids() const;

    void exportScene(QList<ZuSaveDataItem> &out);
    void exportSceneXml(QDomDocument *document, QDomElement *parent, const QString &path);
    void importScene(const QList<ZuSaveDataItem> &records);
    void importSceneXml(QDomDocument *document, QDomElement *element, const QString &path);

    static ZuGraphicsItemDelegate *getItemDelegate(QGraphicsItem *item);
    static void showFrame(QGraphicsItem *item);

    // Erasing. Widths in view pixels; rect in the coordinates of the page's first view.
    void eraseSegment(int eraserId, const QPointF &from, const QPointF &to, double width1, double width2);
    void setEraseArea(const QRectF &rect);
    void setEndErase();
    void endErase(int eraserId);
    void hideEraseWidget();
    // The disc under the pointer, shared by every builder of a view through the viewport property
    // "EraserCursorWidget". width in scene units.
    void updateEraserCursor(bool visible, const QPointF &scenePos, int width);
    QWidget *eraserCursor() const;

signals:
    void sig_eraseItem(const QString &uuid);
    // A press found touchId's stroke still open (the mouse's, or a second press on the same id).
    // A receiver finishes it with its own uuid through inputDeviceRelease, reported; a stroke left
    // open is then finished here, unreported, so no pieces stay on the page outside a group.
    void sig_openStrokeInterrupted(int touchId, const QUuid &uuid);

private:
    void discardOpenStrokes();
    void dropPiece(ZuGraphicsPolygonItem *piece);
    void finishInterrupted(int touchId);

    QHash<int, QPointF> lastPoints;
    QHash<int, ZuGraphicsStroke *> strokes;
    QHash<int, QUuid> strokeUuids;
    QHash<int, ZuGraphicsPolygonItem *> tempItems;
    QHash<int, double> distances;
    QSet<int> eraserIds;
    QPointer<ZuCoreGraphicsScene> m_scene;
    QPointer<QWidget> m_eraserCursor;
    QColor m_penColor { QStringLiteral("#FFFFFF") };
    QColor m_markerColor { QStringLiteral("#F8E71C") };
    int m_penWidth = 10;
    int m_markerWidth = 10;
    int m_eraserWidth = 30;
    int m_stylus = 0;
    bool canRedo = true;
    bool areaErasing = false;
    QPointF lastAreaPoint;
    int inputKind = 2;
    QStringList erasedUuidList;
};
