// Touch and gesture input of ZuGraphicsView.
#include "private/zugraphicsview_p.h"
#include "zugraphicsdelegateframe.h"
#include "zugraphicsscene.h"
#include "zugraphicsview.h"

#include <QDebug>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTouchEvent>

#include <algorithm>

// Routes touch and gesture events from the view to the page scene, as pointer presses, moves and
// releases, as palm erasing, as two-finger scaling of one item frame, or as a pinch zoom of the
// view. viewportEvent hands touch events to touchEvent, which first serves a finger pressed near a
// special item, then picks touchDrawing for page stylus 0, 1 or 2 and touchFrameScaling for other
// values. A true result ends handling there, while false passes the event on to QGraphicsView.
// State such as the tracked finger, the scaling ids and the palm ids lasts between events, so each
// mode must be left through its own end branch.
bool ZuGraphicsViewPrivate::touchEvent(QTouchEvent *event)
{
    ZuGraphicsScene *page = q->zuScene();
    if (!page)
        return false;
    const bool ends = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
    // Recounted from zero on every event, so it cannot drift. Stationary fingers count, released
    // ones do not, and an end or cancel leaves it at 0.
    touchesDown = 0;
    for (const QTouchEvent::TouchPoint &point : event->touchPoints())
        touchesDown += !ends && point.state() != Qt::TouchPointReleased ? 1 : 0;
    if (event->type() == QEvent::TouchBegin && !pressNearSpecialItem)
        trackedTouchId = -1;
    for (const QTouchEvent::TouchPoint &point : event->touchPoints()) {
        const QPointF scenePos = clampedScenePos(QPointF(point.pos().toPoint()));
        // Setting the flag shuts this branch for later points: if ids 3 and 4 both land near a
        // special item in one event, only 3 is tracked.
        if (point.state() == Qt::TouchPointPressed && !pressNearSpecialItem && nearSpecialItem(scenePos)) {
            pressNearSpecialItem = true;
            if (trackedTouchId == -1)
                trackedTouchId = point.id();
            if (point.id() == trackedTouchId)
                page->inputDevicePress(scenePos, 1.0);
        } else if (point.state() == Qt::TouchPointMoved && point.id() == trackedTouchId && pressNearSpecialItem) {
            page->inputDeviceMove(scenePos, 1.0);
        } else if (point.state() == Qt::TouchPointReleased && point.id() == trackedTouchId && pressNearSpecialItem) {
            event->accept();
        }
    }
    // The release is sent once, when the whole touch sequence ends or is cancelled, not when the
    // tracked finger lifts while others stay down.
    if (ends && pressNearSpecialItem) {
        event->accept();
        page->inputDeviceRelease();
        pressNearSpecialItem = false;
        trackedTouchId = -1;
        return true;
    }
    event->accept();
    // Must be set before the call to touchFrameScaling, which reads it to require exactly two
    // points.
    touchCount = event->touchPoints().size();
    const int pageStylus = page->stylus();
    if (pageStylus == 0 || pageStylus == 1 || pageStylus == 2)
        return touchDrawing(event);
    return touchFrameScaling(event);
}

// Two fingers on one item frame scale its item, between 0.5 and 2 times, in steps of 0.01.
bool ZuGraphicsViewPrivate::touchFrameScaling(QTouchEvent *event)
{
    const bool ends = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
    const QList<QTouchEvent::TouchPoint> points = event->touchPoints();
    if (frameScaling) {
        int count = 0;
        // Counts listed fingers whatever their state, so a lifted one ends the scaling only with
        // the next event that no longer lists it. A third finger does not end it.
        for (const QTouchEvent::TouchPoint &point : points)
            count += scalingIds.contains(point.id()) ? 1 : 0;
        if (ends || count != 2) {
            scalingIds.clear();
            frameScaling = false;
            if (scalingItem && scalingItem->type() == ZuGraphicsDelegateFrame::kType)
                static_cast<ZuGraphicsDelegateFrame *>(scalingItem)->endScale();
            scalingItem = nullptr;
            // Back to the neutral limits, so that the first factor of the next gesture can pass
            // the comparisons with the largest and smallest scale.
            largestScale = 0;
            smallestScale = 1.0;
            return true;
        }
    } else {
        if (touchCount != 2 || stylus != 3)
            return false;
        ZuGraphicsScene *page = q->zuScene();
        QGraphicsItem *first = page->itemAt(clampedScenePos(points.first().pos()), q->transform());
        QGraphicsItem *last = page->itemAt(clampedScenePos(points.last().pos()), q->transform());
        // Two misses both give null and would compare equal, hence the separate test of first.
        if (first && first == last) {
            scalingIds = { points.first().id(), points.last().id() };
            scalingItem = first;
            frameScaling = true;
            if (first->type() == ZuGraphicsDelegateFrame::kType) {
                auto *frame = static_cast<ZuGraphicsDelegateFrame *>(first);
                frame->startScale();
                scalingBaseM11 = frame->delegated() ? frame->delegated()->transform().m11() : 1.0;
            }
        }
    }
    const QLineF start(points.first().startPos(), points.last().startPos());
    const QLineF now(points.first().pos(), points.last().pos());
    double ratio = start.length() > 0 ? now.length() / start.length() : 1.0;
    // One stationary finger, even a third one, is enough to skip scaling for this event.
    const bool allMoved = std::all_of(points.cbegin(), points.cend(),
        [](const QTouchEvent::TouchPoint &p) { return p.state() == Qt::TouchPointMoved; });
    if (allMoved && frameScaling && scalingItem && scalingItem->type() == ZuGraphicsDelegateFrame::kType) {
        auto *frame = static_cast<ZuGraphicsDelegateFrame *>(scalingItem);
        // Factors apply to the transform the item had when scaling began, so the bounds use its m11.
        const double c = scalingBaseM11;
        // Limits the resulting scale rather than the gesture's factor. With a base of 1.6 and a
        // ratio of 1.5 the result would be 2.4, so the ratio becomes 2 / 1.6 = 1.25.
        if (c * ratio >= 2) {
            if (c == 2)
                return true;
            ratio = 2 / c;
        } else if (c * ratio <= 0.5) {
            if (c == 0.5)
                return true;
            ratio = 0.5 / c;
        }
        const double g = qRound(ratio * 100) / 100.0;
        // Only a new extreme reaches the frame: after 1.30, a step back to 1.25 does nothing.
        // Exactly 1 matches neither branch.
        if (g > 1 && g > largestScale) {
            largestScale = g;
            frame->scaleItem(g);
        } else if (g >= 0.5 && g < 1 && g < smallestScale) {
            smallestScale = g;
            frame->scaleItem(g);
        }
    }
    // Undoes the accept() made in touchEvent, and the false result lets QGraphicsView process the
    // event as well.
    event->ignore();
    return false;
}

// Handles a running palm erase first, then tries to start one, and only otherwise forwards each
// finger to the scene under its own id.
bool ZuGraphicsViewPrivate::touchDrawing(QTouchEvent *event)
{
    ZuGraphicsScene *page = q->zuScene();
    const QList<QTouchEvent::TouchPoint> points = event->touchPoints();
    const bool ends = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
    auto widgetPoint = [this](const QTouchEvent::TouchPoint &point) {
        return QPointF(ZuGeometryUtils::pointConstrainedInRect(point.pos().toPoint(), q->rect()));
    };
    frameScaling = false;
    if (event->type() == QEvent::TouchBegin) {
        touchBeginTime = clock();
        releasedPalmIds.clear();
    }
    if (palmErase) {
        QPolygonF palm;
        for (const QTouchEvent::TouchPoint &point : points) {
            if (!palmIds.contains(point.id()))
                continue;
            if (point.state() == Qt::TouchPointReleased) {
                // Lifted ids are collected across events, because the palm's fingers may leave one
                // at a time.
                if (!releasedPalmIds.contains(point.id()))
                    releasedPalmIds.append(point.id());
            } else {
                palm << widgetPoint(point);
            }
        }
        if (event->type() == QEvent::TouchEnd || releasedPalmIds.size() >= 4) {
            page->setEndErase();
            palmIds.clear();
            palmErase = false;
            touchSynthesized.clear();
            eraseWidth = 0;
            q->setStylus(savedStylus);
            releasedPalmIds.clear();
        } else {
            // The square keeps the size measured at the start; only its centre follows the fingers
            // still down.
            QRectF square(0, 0, eraseWidth, eraseWidth);
            square.moveCenter(palm.boundingRect().center());
            page->setEraseArea(square);
        }
        event->accept();
        return true;
    }
    if (points.size() == 4) {
        QPolygonF palm;
        for (const QTouchEvent::TouchPoint &point : points)
            palm << widgetPoint(point);
        const QRectF bounds = palm.boundingRect();
        const int w = int(qMax(bounds.width(), bounds.height()));
        const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        const double half = w / 2.0;
        // Half the longer side must lie within limits divided by the pixel ratio: at ratio 2 that
        // is 15 to 170, so a width of 30 to 340 passes. The fourth finger must also arrive within
        // 200 clock() ticks of TouchBegin.
        if (half >= 30 / ratio && half <= 340 / ratio && clock() - touchBeginTime <= 200) {
            palmIds.clear();
            for (const QTouchEvent::TouchPoint &point : points)
                palmIds << point.id();
            eraseWidth = w;
            // Saved before the switch to 1, so the end of the erase can restore it.
            savedStylus = stylus;
            q->setStylus(1);
            QRectF square(0, 0, w, w);
            square.moveCenter(bounds.center());
            page->setEraseArea(square);
            palmErase = true;
            event->accept();
            return true;
        }
    }
    if (!points.isEmpty())
        touchSynthesized.append(QPointF(points.first().pos().toPoint()));
    for (const QTouchEvent::TouchPoint &point : points) {
        const QPointF scenePos = clampedScenePos(QPointF(point.pos().toPoint()));
        switch (point.state()) {
        case Qt::TouchPointPressed: page->inputDevicePress(point.id(), scenePos, 1.0); break;
        case Qt::TouchPointMoved: page->inputDeviceMove(point.id(), scenePos, 1.0); break;
        // The qualified name calls the base class version directly, bypassing any override in
        // ZuGraphicsScene.
        case Qt::TouchPointReleased: page->ZuCoreGraphicsScene::inputDeviceRelease(point.id()); break;
        default: break;
        }
    }
    if (ends) {
        touchSynthesized.clear();
        emit q->touchEnd();
    }
    event->accept();
    return true;
}

// Acts only with stylus 5 and returns false in every case.
bool ZuGraphicsViewPrivate::gestureEvent(QEvent *event)
{
    if (event->type() != QEvent::Gesture || stylus != 5)
        return false;
    auto *gestures = static_cast<QGestureEvent *>(event);
    if (QGesture *pan = gestures->gesture(Qt::PanGesture))
        panTriggered(static_cast<QPanGesture *>(pan));
    if (QGesture *pinch = gestures->gesture(Qt::PinchGesture))
        pinchTriggered(static_cast<QPinchGesture *>(pinch));
    return false;
}

void ZuGraphicsViewPrivate::panTriggered(QPanGesture *gesture)
{
    qDebug() << "panTriggered():" << gesture->delta();
}

void ZuGraphicsViewPrivate::pinchTriggered(QPinchGesture *gesture)
{
    if (!(gesture->changeFlags() & QPinchGesture::ScaleFactorChanged) || movingItem())
        return;
    // Read before the reset, which would make it 1. The scale factor is relative to the previous
    // step, so it multiplies the current zoom: 3.5 times 1.5 gives 5.25, held to 4.0.
    const double zoom = q->transform().m11();
    q->resetTransform();
    applyZoom(qBound(0.1, zoom * gesture->scaleFactor(), 4.0));
}

// ---- the view's handlers

bool ZuGraphicsView::event(QEvent *event)
{
    // The result is ignored, so the base class still receives every event, gestures included.
    d->gestureEvent(event);
    return QGraphicsView::event(event);
}

bool ZuGraphicsView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (d->touchEvent(static_cast<QTouchEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

