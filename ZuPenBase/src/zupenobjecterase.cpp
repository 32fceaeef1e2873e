// Erasing and the eraser cursor of ZuPenObject.
#include "zupenobject.h"

#include "zugraphicspolygonitem.h"
#include "zugraphicsstrokesgroup.h"

#include <zucoregraphicsscene.h>

#include <QDebug>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QWidget>

namespace {

// Gives null both for a missing scene and for a scene that no view shows yet, so callers must be
// ready to work without a view.
QGraphicsView *firstView(QGraphicsScene *scene)
{
    if (!scene || scene->views().isEmpty())
        return nullptr;
    return scene->views().first();
}

} // namespace

void ZuPenObject::eraseSegment(int eraserId, const QPointF &from, const QPointF &to, double width1, double width2)
{
    // The first id to arrive while the set is empty claims the erase. Until endErase clears the
    // set, segments from other ids are dropped.
    if (eraserIds.isEmpty())
        eraserIds.insert(eraserId);
    if (!eraserIds.contains(eraserId))
        return; // one eraser at a time
    if (QGraphicsView *view = firstView(m_scene)) {
        // m11 of the inverted transform is scene units per view pixel. At zoom 2 it is 0.5, so a
        // width of 30 pixels covers 15 scene units. This holds for a view that is scaled but not
        // rotated.
        const double s = view->transform().inverted().m11();
        width1 *= s;
        width2 *= s;
    }
    updateEraserCursor(true, to, int(width1));
    if (!m_scene)
        return;
    const QPolygonF area = capsulePolygon(QLineF(from, to), width1, width2);
    // The test uses bounding rectangles, so a piece counts as hit when its box meets the capsule,
    // even if its outline does not.
    const QList<QGraphicsItem *> hits
        = m_scene->items(area, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *hit : hits) {
        auto *piece = dynamic_cast<ZuGraphicsPolygonItem *>(hit);
        if (!piece || !piece->strokesGroup())
            continue; // open strokes and temporary pieces have no group yet
        const QString uuid = piece->strokesGroup()->uuid().toString(QUuid::WithoutBraces);
        erasedUuidList.append(uuid);
        m_scene->removeItem(piece->strokesGroup(), false);
        emit sig_eraseItem(uuid);
    }
}

void ZuPenObject::setEraseArea(const QRectF &rect)
{
    const QPointF c = rect.center();
    QGraphicsView *view = firstView(m_scene);
    const QPointF p = view ? view->mapToScene(c.toPoint()) : c;
    if (!areaErasing) {
        areaErasing = true;
        lastAreaPoint = p;
        discardOpenStrokes();
    }
    // On the first call both ends are the same point. Later calls sweep from the previous centre,
    // so a fast move leaves no gaps. Only the width of the rectangle counts, and eraseSegment
    // turns it into scene units.
    eraseSegment(kAreaEraserId, lastAreaPoint, p, rect.width(), rect.width());
    lastAreaPoint = p;
}

void ZuPenObject::setEndErase()
{
    // Makes the next setEraseArea start at its own point instead of sweeping across from where
    // this one ended.
    areaErasing = false;
    endErase(kAreaEraserId);
}

void ZuPenObject::endErase(int eraserId)
{
    qDebug() << "ZuPenObject::endErase";
    if (!eraserIds.contains(eraserId))
        return;
    eraserIds.clear();
    updateEraserCursor(false, QPointF(0, 0), m_eraserWidth);
}

void ZuPenObject::hideEraseWidget()
{
    if (m_eraserCursor && m_eraserCursor->isVisible())
        m_eraserCursor->setVisible(false);
}

QWidget *ZuPenObject::eraserCursor() const { return m_eraserCursor; }

void ZuPenObject::updateEraserCursor(bool visible, const QPointF &scenePos, int width)
{
    QGraphicsView *view = firstView(m_scene);
    if (!view)
        return;
    QWidget *viewport = view->viewport();
    if (!m_eraserCursor) {
        // Another builder on the same view may have made the disc already. Reusing it keeps a
        // single cursor per viewport.
        const QVariant shared = viewport->property("EraserCursorWidget");
        if (shared.isValid()) {
            m_eraserCursor = shared.value<QWidget *>();
        } else {
            // The viewport is the parent and deletes the cursor with itself; the QPointer then
            // reads null.
            auto *cursor = new QWidget(viewport);
            cursor->setObjectName(QStringLiteral("m_wdEraserCursor"));
            cursor->setWindowFlags(cursor->windowFlags() | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
            cursor->setAttribute(Qt::WA_TranslucentBackground);
            auto *layout = new QHBoxLayout(cursor);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto *disc = new QWidget(cursor);
            disc->setObjectName(QStringLiteral("wd"));
            layout->addWidget(disc);
            viewport->setProperty("EraserCursorWidget", QVariant::fromValue<QWidget *>(cursor));
            m_eraserCursor = cursor;
        }
    }
    if (!m_eraserCursor)
        return;
    // Converts scene units back to pixels: 15 units at zoom 2 give 30 pixels, and a corner radius
    // of 15 makes the square a circle.
    const int size = int(width * view->transform().m11());
    const int half = int(size * 0.5);
    // Setting a style sheet is costly, so it is redone only when the size changes and not on every
    // move.
    if (m_eraserCursor->width() != size) {
        m_eraserCursor->setFixedSize(size, size);
        m_eraserCursor->setStyleSheet(
            QStringLiteral("QWidget#wd{background:#00B2B0;border-radius:%1px;border:none;}").arg(half));
    }
    // The position is used only when showing, so a call that hides may pass any point.
    if (visible) {
        const QPoint at = view->mapFromScene(scenePos);
        m_eraserCursor->move(at.x() - half, at.y() - half);
    }
    m_eraserCursor->setVisible(visible);
}
