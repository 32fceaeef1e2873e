#pragma once
// The set-up dialog's proxy styles. ButtonStyle answers 0 for every pixel metric (its type buttons and
// start button draw only what their style sheets give); SpinboxStyle draws a spin box's minus and plus
// buttons as 24 x 24 pictures at its two ends, disabled at the range's ends.

#include <QProxyStyle>
#include <QStyleOptionSpinBox>

class ButtonStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};

class SpinboxStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    // The picture of one button (SC_SpinBoxUp or SC_SpinBoxDown) in the option's state.
    static QString picture(const QStyleOptionSpinBox &option, SubControl sub, const QWidget *widget);
};
