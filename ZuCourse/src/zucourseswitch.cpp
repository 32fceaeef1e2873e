/*
 * Draws a track with a knob and flips m_open once a press has armed m_pressed and a release
 * follows; each change asks for a repaint.
 */
#include "zucourseswitch.h"

#include <QMouseEvent>
#include <QPainter>

ZuCourseSwitch::ZuCourseSwitch(QWidget *parent)
    : QWidget(parent)
{
}

ZuCourseSwitch::~ZuCourseSwitch() = default;

void ZuCourseSwitch::setOpen(bool open)
{
    m_open = open;
    update();
}

void ZuCourseSwitch::mousePressEvent(QMouseEvent *event)
{
    // Compares the whole button set, so a left press with another button held does not count.
    if (event->buttons() == Qt::LeftButton && m_track.contains(event->pos()))
        m_pressed = true;
}

void ZuCourseSwitch::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_open = !m_open;
    update();
    emit signalClicked(m_open);
}

void ZuCourseSwitch::paintEvent(QPaintEvent *)
{
    const QColor fill = m_open ? QColor(0x2C, 0x7D, 0xFB) : QColor(0x3E, 0x45, 0x6B);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill, 2));
    painter.setBrush(fill);
    painter.drawRoundedRect(m_track, 6, 6);
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
    // The 10 px knob starts at 5 + 1 = 6 when off and at 5 + 13 = 18 when on, 1 px from the nearer
    // end of the track.
    const int x = m_track.x() + (m_open ? 13 : 1);
    painter.drawEllipse(QRect(x, m_track.y() + 1, 10, 10));
}
