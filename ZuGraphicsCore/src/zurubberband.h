#pragma once
#include "zugraphicscore_global.h"

#include <QPoint>
#include <QRubberBand>

class QGraphicsView;

// The rectangle a view draws while the user drags out a selection. It can also be moved (inside)
// and resized (border strips and corners, 20 pixels wide) by the pointer itself.
class ZUGRAPHICSCORE_EXPORT ZuRubberBand : public QRubberBand
{
    Q_OBJECT
public:
    ZuRubberBand(QRubberBand::Shape shape, QWidget *parent = nullptr);
    ~ZuRubberBand() override;
    void setView(QGraphicsView *view); // the view whose coordinates it uses
    QGraphicsView *view() const;
    // 0 inside, 1 top, 2 top-left, 3 top-right, 4 bottom, 5 bottom-left, 6 bottom-right, 7 left, 8 right.
    int zoneAt(const QPoint &pos) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_borderWidth = 20;
    int m_zone = 0;
    bool m_pressed = false;
    QPoint m_pressPoint; // global
    QPoint m_lastPoint;  // global
    QRect m_pressGeometry;
    QGraphicsView *m_view = nullptr;
};
