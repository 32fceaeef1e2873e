/*
 * Turns a ring of dots by a timer: each tick advances the angle and asks for a repaint, and
 * paintEvent draws everything anew from that angle.
 */
#include "zuloadingwidget.h"

#include <QPainter>

ZuLoadingWidget::ZuLoadingWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setFixedSize(167, 167);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 40) % 360;
        update();
    });
}

ZuLoadingWidget::~ZuLoadingWidget() = default;

void ZuLoadingWidget::start()
{
    m_stepTimer.start(100);
    // Computed once per start; the spinner does not follow a parent resized later. A parent 800
    // wide and the spinner's 167 give x = 316.
    if (QWidget *owner = parentWidget())
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    else
        move(0, 0);
}

void ZuLoadingWidget::stop() { m_stepTimer.stop(); }

void ZuLoadingWidget::setBackgroundOpacity(double opacity) { m_backgroundOpacity = opacity; }

void ZuLoadingWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    QColor back(Qt::black);
    back.setAlphaF(m_backgroundOpacity);
    painter.setBrush(back);
    painter.drawRoundedRect(rect(), 15, 15);

    painter.translate(width() / 2.0, height() / 2.0);
    // At 167 x 167 the scale is 1.67, so the ring radius of 30 becomes about 50 pixels.
    const double scale = qMin(width(), height()) / 100.0;
    painter.scale(scale, scale);
    painter.rotate(m_angle);
    painter.setBrush(Qt::white);
    static const int kRadii[] = { 3, 3, 4, 4, 5, 5, 6 };
    // Each dot is drawn at the same point, and the axes turn by 45 degrees after it. Seven dots
    // take seven of eight places, so a gap follows the largest one, which leads the clockwise
    // turn.
    for (int radius : kRadii) {
        painter.drawEllipse(QPointF(m_ringRadius, 0), radius, radius);
        painter.rotate(45);
    }
}
