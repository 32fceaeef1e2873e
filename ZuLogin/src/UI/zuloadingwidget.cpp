/*
 * Animates a spinner by timer: each tick advances m_angle and asks for a repaint, and paintEvent
 * turns the painter by that angle before placing the dots.
 */
#include "zuloadingwidget.h"

#include <QPainter>

ZuLoadingWidget::ZuLoadingWidget(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(167, 167);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Nine ticks make a full turn: 320 + 40 reaches 360 and wraps to 0.
        m_angle += 40;
        if (m_angle >= 360)
            m_angle = 0;
        update();
    });
}

ZuLoadingWidget::~ZuLoadingWidget() = default;

void ZuLoadingWidget::startLoading()
{
    m_timer.start(100);
    if (QWidget *p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    else
        move(0, 0);
}

void ZuLoadingWidget::stopLoading() { m_timer.stop(); }

void ZuLoadingWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 255));
    painter.setOpacity(0.7);
    painter.drawRoundedRect(rect(), 15, 15);
    painter.translate(width() / 2, height() / 2);
    // Makes the shorter side 100 units long: at 167 pixels the scale is 1.67, so an orbit of 30 is
    // about 50 pixels.
    const qreal scale = qMin(width(), height()) / 100.0;
    painter.scale(scale, scale);
    painter.save();
    painter.rotate(m_angle);
    painter.setBrush(Qt::white);
    const int radii[] = { 3, 3, 4, 4, 5, 5, 6 };
    for (int i = 0; i < 7; ++i) {
        painter.drawEllipse(QPointF(m_orbit, 0), radii[i], radii[i]);
        // Six turns of 45 degrees spread the seven dots over 270, leaving the eighth place empty
        // as a gap.
        if (i < 6)
            painter.rotate(45);
    }
    painter.restore();
}
