/*
 * Moves a slider to the pressed spot once the base handler has run: with width 104 and range 0 to
 * 50, x 25 gives 12.5, cut to 12; on a vertical slider the top is the maximum.
 */
#include "zuimslider.h"

#include <QMouseEvent>

ZuImSlider::ZuImSlider(QWidget *parent)
    : QSlider(parent)
{
}

ZuImSlider::~ZuImSlider() = default;

void ZuImSlider::mousePressEvent(QMouseEvent *event)
{
    emit sigMousePressed();
    QSlider::mousePressEvent(event);
    const int span = maximum() - minimum();
    double value;
    if (orientation() == Qt::Horizontal) {
        const int track = width() - 4;
        if (track <= 0)
            return;
        value = minimum() + (double(event->pos().x()) / track) * span;
    } else {
        if (height() <= 0)
            return;
        value = minimum() + (1 - double(event->pos().y()) / height()) * span;
    }
    setValue(int(value)); // setValue clamps into the range
}
