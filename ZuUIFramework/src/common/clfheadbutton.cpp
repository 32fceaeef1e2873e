/*
 * Replaces the push button's painting entirely, so its text, icon and frame are not drawn, while
 * clicks still work as in QPushButton. The setters store the picture and options that paintEvent()
 * reads.
 */
#include "clfheadbutton.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

CLfHeadButton::CLfHeadButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

CLfHeadButton::~CLfHeadButton() = default;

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

// Only stored: it neither repaints nor resizes the widget.
void CLfHeadButton::setPixmapSize(int size) { m_size = size; }

void CLfHeadButton::setIsDrawBorder(bool draw)
{
    m_drawBorder = draw;
    update();
}

bool CLfHeadButton::event(QEvent *e) { return QPushButton::event(e); }

void CLfHeadButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(0, 0, m_size, m_size);
    painter.setClipPath(path);
    // A path that could not be loaded also gives a null pixmap and so the grey disc.
    if (m_pixmap.isNull()) {
        painter.fillPath(path, QColor(QStringLiteral("#D8D8D8")));
    } else {
        // Scaled to device pixels to stay sharp: size 100 at a ratio of 2 gives 200 pixels a side,
        // drawn into a 100-unit square.
        const int side = m_size * int(qApp->devicePixelRatio());
        m_pixmap = m_pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(QRect(0, 0, m_size, m_size), m_pixmap);
    }
    if (m_drawBorder) {
        painter.setPen(QPen(QColor(QStringLiteral("#DE6F6F")), 3, Qt::SolidLine));
        painter.drawEllipse(rect());
    }
    painter.setClipping(false);
}
