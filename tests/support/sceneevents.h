/*
 * Builds left-button mouse events from a scene position and delivers them to one item
 * synchronously; press, move, release and drag all go through send(), and the item must already be
 * in a scene.
 */
#pragma once
// Mouse events handed straight to one graphics item, as the scene would after its grab logic.
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace ZuSceneEvents {

inline void send(
    QGraphicsItem *item, QEvent::Type type, const QPointF &scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    // For an untransformed top-level item at (10, 5), scene point (12, 9) becomes (2, 4).
    event.setPos(item->mapFromScene(scenePos));
    // button() names the button whose change caused the event, so a move has none.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    // buttons() is the state after the event: left stays held during moves and is already up on
    // release.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setModifiers(modifiers);
    item->scene()->sendEvent(item, &event);
}

inline void press(QGraphicsItem *item, const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(item, QEvent::GraphicsSceneMousePress, at, modifiers);
}

inline void move(QGraphicsItem *item, const QPointF &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(item, QEvent::GraphicsSceneMouseMove, to, modifiers);
}

inline void release(QGraphicsItem *item, const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(item, QEvent::GraphicsSceneMouseRelease, at, modifiers);
}

// Press, one move per point, release at the last point.
inline void drag(QGraphicsItem *item, const QPointF &from, const QList<QPointF> &path,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(item, from, modifiers);
    for (const QPointF &p : path)
        move(item, p, modifiers);
    // An empty path releases at the press point, and last() must not be called on an empty list.
    release(item, path.isEmpty() ? from : path.last(), modifiers);
}

} // namespace ZuSceneEvents
