/*
 * Draws the round head picture button and turns mouse moves on the small edit button into a
 * signal. The picture and border setters call update(), and paintEvent draws from the stored
 * state; setPixmapSize only stores its value, which shows at the next paint.
 */
#include "zuheadbuttons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace ZuPersonal {

CLfHeadButton::CLfHeadButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

CLfHeadButton::~CLfHeadButton() = default;

void CLfHeadButton::setPixmapSize(int size) { m_size = size; }

void CLfHeadButton::setIsDrawBorder(bool draw)
{
    m_drawBorder = draw;
    update();
}

void CLfHeadButton::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void CLfHeadButton::setPixmap(const QString &path)
{
    m_pixmap = QPixmap(path);
    update();
}

void CLfHeadButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(0, 0, m_size, m_size);
    painter.setClipPath(circle);
    if (m_pixmap.isNull()) {
        painter.fillPath(circle, QColor(0xD8, 0xD8, 0xD8));
    } else {
        // Scaled in device pixels but drawn into a logical rectangle, so the picture stays sharp
        // on dense screens: size 100 at ratio 1.5 gives 150 pixels a side.
        const int side = int(m_size * qApp->devicePixelRatio());
        m_pixmap = m_pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(QRect(0, 0, m_size, m_size), m_pixmap);
    }
    if (m_drawBorder) {
        painter.setPen(QPen(QColor(0x2C, 0x7D, 0xFB), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The ring follows the widget's rectangle while the clip still holds, so only its part
        // within the m_size circle shows.
        painter.drawEllipse(rect());
    }
    painter.setClipping(false);
}

} // namespace ZuPersonal

ZuHeaderButton::ZuHeaderButton(QWidget *parent)
    : QPushButton(parent)
{
}

ZuHeaderButton::~ZuHeaderButton() = default;

void ZuHeaderButton::mouseMoveEvent(QMouseEvent *) { emit signalHover(); }
