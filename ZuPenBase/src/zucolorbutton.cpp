/*
 * Draws the round colour buttons of the pen pages. A preset paints itself wholly from its colour
 * and checked state, while a custom button leaves the drawing to QPushButton. The custom flag
 * decides whether the base class paints at all.
 */
#include "zucolorbutton.h"

#include <QPainter>

ZuColorButton::ZuColorButton(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
    setFixedSize(35, 35);
}

ZuColorButton::~ZuColorButton() = default;

QColor ZuColorButton::backColor() const { return m_backColor; }

void ZuColorButton::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

bool ZuColorButton::isCustomColor() const { return m_isCustomColor; }

void ZuColorButton::setIsCustomColor(bool custom) { m_isCustomColor = custom; }

void ZuColorButton::paintEvent(QPaintEvent *)
{
    if (m_isCustomColor)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // On the 35 pixel button the ring follows a 33 pixel circle with a 2 pixel pen, so its inner
    // edge is at radius 15.5 and the dot of radius 12 leaves a 3.5 pixel gap.
    if (isChecked()) {
        painter.setPen(
            QPen(QBrush(QColor(QStringLiteral("#FFDE6F6F"))), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(1, 1, width() - 2, height() - 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_backColor);
        painter.drawEllipse(QPointF(width() * 0.5, height() * 0.5), 12, 12);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_backColor);
    painter.drawEllipse(rect());
}

ZuCustomColorButton::ZuCustomColorButton(QWidget *parent)
    : ZuColorButton(parent)
{
}

ZuCustomColorButton::~ZuCustomColorButton() = default;

void ZuCustomColorButton::paintEvent(QPaintEvent *event)
{
    // Bypasses ZuColorButton::paintEvent, which draws nothing once the custom flag is set.
    QPushButton::paintEvent(event); // the look comes from the grid's style sheet
}
