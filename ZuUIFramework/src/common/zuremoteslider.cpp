/*
 * Each mouse handler lets QSlider act first and then overwrites the value with the one under the
 * pointer, so the base class's page step or grab offset does not last.
 */
#include "zuremoteslider.h"

#include <QMouseEvent>
#include <QStyle>

ZuRemoteSlider::ZuRemoteSlider(QWidget *parent)
    : QSlider(parent)
{
}

ZuRemoteSlider::~ZuRemoteSlider() = default;

void ZuRemoteSlider::mousePressEvent(QMouseEvent *event)
{
    QSlider::mousePressEvent(event);
    setValue(posToValue(event->pos()));
}

void ZuRemoteSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
    setValue(posToValue(event->pos()));
}

void ZuRemoteSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    setValue(posToValue(event->pos()));
    emit sigSliderReleased(value());
}

int ZuRemoteSlider::posToValue(const QPoint &position) const
{
    // Over the slider's whole range, so a non-zero minimum maps the near end to the minimum.
    if (orientation() == Qt::Horizontal)
        return QStyle::sliderValueFromPosition(minimum(), maximum(), position.x(), width());
    // Widget y grows downwards, so it is inverted to put the minimum at the bottom: range 0 to
    // 100, height 200, y 50 gives 75. Positions beyond either end yield the limits.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), height() - position.y(), height());
}
