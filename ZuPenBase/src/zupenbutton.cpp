/*
 * Paints a checkable button as an icon on a coloured background. The free functions build the
 * outlines in grid units, and paintEvent scales the painter by widget size / 96 before drawing
 * them, so the icons stretch with the button. The setters store a value and ask for a repaint;
 * type, colours, width and checked state are read afresh on every paint.
 */
#include "zupenbutton.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Grid points of the diagonal icons: s along the pen from its apex towards the upper right, t across.
QPointF along(const QPointF &apex, double s, double t)
{
    // 1 / sqrt(2), which keeps s and t in grid units on the slanted axes: s = 10, t = 0 moves by
    // (7.07, -7.07), up and to the right because y grows downwards.
    constexpr double k = 0.70710678;
    return apex + QPointF((s + t) * k, (t - s) * k);
}

// A four-cornered strip around the axis, halfFrom and halfTo being its half widths at the two
// ends. The first corner is repeated to close the outline.
QPolygonF band(const QPointF &apex, double from, double to, double halfFrom, double halfTo)
{
    return QPolygonF({ along(apex, from, -halfFrom), along(apex, to, -halfTo), along(apex, to, halfTo),
        along(apex, from, halfFrom), along(apex, from, -halfFrom) });
}

// One crest and one trough; the outline spans x 0 to 47 and y 0 to 34.
QPainterPath widthRibbon()
{
    QPainterPath path;
    path.moveTo(35.2166, 34);
    path.cubicTo(28, 34, 26, 24, 23.5, 18);
    path.cubicTo(21, 11, 17, 8, 12.5, 8);
    path.cubicTo(8, 8, 6.5, 14, 6, 22);
    path.lineTo(0, 22);
    path.cubicTo(0.8, 8, 5, 0, 12.5, 0);
    path.cubicTo(21, 0, 25.5, 8, 28, 15);
    path.cubicTo(30.5, 22, 32, 26, 35.2, 26);
    path.cubicTo(39.5, 26, 41, 19, 41, 12);
    path.lineTo(47, 12);
    path.cubicTo(47, 26, 42.5, 34, 35.2166, 34);
    path.closeSubpath();
    return path;
}

// In local units: the outline plus a cut-out where the coloured tip goes (odd-even fill).
QPainterPath highlighterSilhouette()
{
    const QPointF apex(0, 48); // (26, 72) on the grid, after the translation by (26, 24)
    QPainterPath path;
    QPolygonF outline;
    outline << along(apex, 3, -4) << along(apex, 20, -10) << along(apex, 54, -10) << along(apex, 58, -6)
            << along(apex, 58, 6) << along(apex, 54, 10) << along(apex, 20, 10) << along(apex, 3, 3.5)
            << along(apex, 3, -4);
    path.addPolygon(outline);
    // The same quad as the tip in paintEvent, less the translation: (9, 28) + (26, 24) = (35, 52).
    // If one changes the other must follow, or the tip no longer fits the hole.
    path.addPolygon(QPolygonF({ { 9, 28 }, { 21, 40 }, { 9, 44 }, { 3, 42 }, { 9, 28 } }));
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// Body, point, the stripes of the body and the cap; the stripes lie inside the body, so they cut.
QPainterPath penSilhouette()
{
    const QPointF apex(27, 73);
    QPainterPath path;
    // The body runs from 18 to 50 and the point from 8.5 to 17, so a gap of 1 unit stays open
    // between them.
    path.addPolygon(band(apex, 18, 50, 8, 8));
    path.addPolygon(band(apex, 8.5, 17, 5, 8));
    path.addPolygon(band(apex, 22, 24.5, 6.5, 6.5));
    path.addPolygon(band(apex, 52, 57, 7, 5.5));
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QPainterPath tip(const QPolygonF &polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

} // namespace

ZuPenButton::ZuPenButton(QWidget *parent)
    : QPushButton(parent)
{
    // paintEvent picks the background by isChecked(), which stays false on a button that is not
    // checkable.
    setCheckable(true);
}

ZuPenButton::~ZuPenButton() = default;

ZuPenButton::PenType ZuPenButton::type() const { return m_type; }

void ZuPenButton::setType(const PenType &type)
{
    m_type = type;
    update();
}

QColor ZuPenButton::penColor() const { return m_penColor; }

void ZuPenButton::setPenColor(const QColor &color)
{
    m_penColor = color;
    update();
}

int ZuPenButton::penWidth() const { return m_penWidth; }

void ZuPenButton::setPenWidth(int width)
{
    m_penWidth = width;
    update();
}

QColor ZuPenButton::backColor() const { return m_backColor; }

void ZuPenButton::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

// QPushButton's own painting is not called, so the style's frame and any text do not show.
void ZuPenButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double sx = width() / 96.0;
    const double sy = height() / 96.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? m_backColor : QColor(QStringLiteral("#FF838AA2")));
    // Drawn before any scaling, so the radius is 22 widget pixels: a full circle on a 44 x 44
    // button.
    painter.drawRoundedRect(rect(), 22, 22);

    switch (m_type) {
    case Width:
        painter.scale(sx, sy);
        // Centres the 47 x 34 outline on the grid: 25 + 23.5 = 48.5 and 31 + 17 = 48.
        painter.translate(25, 31);
        // Integer halving: the default width 3 gives an outline of 1 unit. A width of 1 gives 0,
        // which Qt draws as a cosmetic line one pixel wide.
        painter.setPen(QPen(QBrush(m_penColor), double(m_penWidth / 2), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(m_penColor);
        painter.drawPath(widthRibbon());
        break;
    case Hight:
        painter.save();
        painter.scale(sx, sy);
        painter.translate(26, 24);
        painter.setBrush(Qt::white);
        painter.drawPath(highlighterSilhouette());
        // Drops the translation, since the tip below is in grid coordinates; the scale goes with
        // it and is set again.
        painter.restore();
        painter.scale(sx, sy);
        painter.setBrush(m_penColor);
        painter.drawPath(tip(QPolygonF({ { 35, 52 }, { 47, 64 }, { 35, 68 }, { 29, 66 } })));
        break;
    case Pen:
        painter.scale(sx, sy);
        painter.setBrush(Qt::white);
        painter.drawPath(penSilhouette());
        painter.setBrush(m_penColor);
        // No hole is cut for this tip. It overlaps the white point, so it has to be painted last.
        painter.drawPath(tip(QPolygonF({ { 30, 61 }, { 38, 70 }, { 29, 72 }, { 28, 70 } })));
        break;
    }
}
