/*
 * Holds the colours and sizes from which the button's style sheet is built, with defaults that
 * make it usable without calling a setter.
 */
#pragma once
// Text push button coloured by a theme colour. Setters take effect at the next updateStyle().
#include "zuuiframework_global.h"

#include <QColor>
#include <QPushButton>

class ZUUIFRAMEWORK_EXPORT ZuTextButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuTextButton(QWidget *parent = nullptr);
    ~ZuTextButton() override;

    void setThemeColor(const QColor &color);
    void setPressColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setBorderRadius(int radius);
    void setBorderWidth(int width);
    void setFontSize(int pixelSize);
    void updateStyle();

private:
    QColor m_themeColor { QStringLiteral("#2C7DFB") };
    int m_borderRadius = 4;
    QColor m_pressColor { QStringLiteral("#FFFFFF") };
    int m_borderWidth = 1;
    int m_fontSize = 12;
    QColor m_backgroundColor { Qt::transparent };
    // Copies the theme colour at construction, so it must be declared after it; a later
    // setThemeColor() leaves the text colour alone.
    QColor m_textColor { m_themeColor };
    // Fixed: the pressed and checked fill does not follow setThemeColor().
    const QColor m_pressBackgroundColor { QStringLiteral("#2C7DFB") };
    const QColor m_disabledColor { QStringLiteral("#55677F") };
};
