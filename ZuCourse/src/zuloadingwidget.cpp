/*
 * Animates a busy indicator: a timer tick advances the angle and asks for a repaint, and painting
 * derives the whole picture from that angle, while the position in the parent is computed only in
 * start.
 */
#include "zuloadingwidget.h"

#include <QPainter>

ZuLoadingWidget::ZuLoadingWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(std::make_unique<QTimer>())
{
    setFixedSize(167, 167);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::NoDropShadowWindowHint);
    m_timer->setInterval(100);
    connect(m_timer.get(), &QTimer::timeout, this, &ZuLoadingWidget::tick);
}

ZuLoadingWidget::~ZuLoadingWidget() = default;

void ZuLoadingWidget::start()
{
    m_timer->start();
    QWidget *parent = parentWidget();
    move(parent ? QPoint((parent->width() - width()) / 2, (parent->height() - height()) / 2) : QPoint(0, 0));
}

void ZuLoadingWidget::stop() { m_timer->stop(); }

void ZuLoadingWidget::tick()
{
    // From 0 the angle goes 40, 80 and so on to 320; the next step reaches 360 and wraps to 0, so
    // a turn takes nine ticks.
    m_angle += 40;
    if (m_angle > 359)
        m_angle = 0;
    update();
}

void ZuLoadingWidget::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 255));
    painter.setOpacity(0.7);
    painter.drawRoundedRect(rect(), 15, 15);

    painter.translate(width() / 2, height() / 2);
    // From here on the shorter side counts as 100 units around the centre, so an orbit of 30 is
    // about 50 px at 167 px.
    painter.scale(side / 100.0, side / 100.0);
    painter.rotate(m_angle);
    painter.setBrush(Qt::white);
    static const int radii[] = { 3, 3, 4, 4, 5, 5, 6 };
    // The rotations add up: the dots sit at 0 to 270 degrees from the angle, leaving one of eight
    // places empty.
    for (int i = 0; i < 7; ++i) {
        if (i > 0)
            painter.rotate(45);
        painter.drawEllipse(QPointF(m_orbit, 0), radii[i], radii[i]);
    }
}
