/*
 * Lays out and paints a spin box with its two buttons at opposite ends and the number between
 * them. subControlRect gives Qt the areas it uses for hits and layout, while drawComplexControl
 * paints a picture at the same two ends, so the 24 px width and the 4 px top offset must change in
 * both. picture chooses the file from the button's state and the box's value. Other controls go to
 * QProxyStyle.
 */
#include "clickerstyles.h"

#include <QPainter>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QSvgRenderer>

int ButtonStyle::pixelMetric(PixelMetric, const QStyleOption *, const QWidget *) const
{
    return 0;
}

QRect SpinboxStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex *option, SubControl sub, const QWidget *widget) const
{
    if (control != CC_SpinBox)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = option->rect;
    // For a rect 120 wide at x 0, minus covers x 0 to 23, the edit field 24 to 95 and plus 96 to
    // 119.
    switch (sub) {
    case SC_SpinBoxUp: return QRect(r.width() - 24, 4, 24, r.height() - 4);
    case SC_SpinBoxDown: return QRect(r.x(), 4, 24, r.height() - 4);
    case SC_SpinBoxFrame: return r;
    case SC_SpinBoxEditField: return QRect(r.x() + 24, 0, r.width() - 48, r.height());
    default: return QRect();
    }
}

QString SpinboxStyle::picture(const QStyleOptionSpinBox &option, SubControl sub, const QWidget *widget)
{
    const bool up = sub == SC_SpinBoxUp;
    State state = option.state;
    // The state belongs to the whole box, so the pressed flags are dropped for a button that is
    // not the active one; otherwise both would look pressed.
    if (!(option.activeSubControls & sub))
        state &= ~(State_Sunken | State_On | State_MouseOver);
    const bool pressed = state & (State_Sunken | State_On);
    QString name = up ? (pressed ? "add_press1" : "add_normal1") : (pressed ? "cut_press1" : "cut_normal1");
    if (const auto *box = qobject_cast<const QSpinBox *>(widget)) {
        // Tested last, so a button at its end of the range looks disabled even while pressed.
        if (!up && box->value() == box->minimum())
            name = QStringLiteral("cut_dis1");
        else if (up && box->value() == box->maximum())
            name = QStringLiteral("add_dis1");
    }
    return QStringLiteral(":/ZuClicker/res/image/%1.svg").arg(name);
}

void SpinboxStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
    if (control != CC_SpinBox || !spin)
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    const QRect r = option->rect;
    for (SubControl sub : { SC_SpinBoxDown, SC_SpinBoxUp }) {
        const QRect square = QRect(r.topLeft() + (sub == SC_SpinBoxUp ? QPoint(r.width() - 24, 4) : QPoint(0, 4)),
            QSize(24, 24));
        painter->save();
        painter->setClipRect(square);
        QSvgRenderer(picture(*spin, sub, widget)).render(painter, square.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}
