/*
 * The look comes from one style sheet template that updateStyle() fills from the colour and size
 * fields. The constructor applies it once with the defaults; setters only store, so several
 * changes cost a single restyle.
 */
#include "zutextbutton.h"

ZuTextButton::ZuTextButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    updateStyle();
}

ZuTextButton::~ZuTextButton() = default;

void ZuTextButton::setThemeColor(const QColor &color) { m_themeColor = color; }
void ZuTextButton::setPressColor(const QColor &color) { m_pressColor = color; }
void ZuTextButton::setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
void ZuTextButton::setTextColor(const QColor &color) { m_textColor = color; }
void ZuTextButton::setBorderRadius(int radius) { m_borderRadius = radius; }
void ZuTextButton::setBorderWidth(int width) { m_borderWidth = width; }
void ZuTextButton::setFontSize(int pixelSize) { m_fontSize = pixelSize; }

void ZuTextButton::updateStyle()
{
    // The numbers follow the argument order of the arg() call below: %1 is the theme colour, %2
    // the radius and so on to %9, the disabled colour. Reordering either side alone mixes up the
    // values.
    const QString tpl = QStringLiteral(
        "QPushButton{background:%6;border: %4px solid %1;border-radius:%2px;color: %7;font-size: %5px;}"
        "QPushButton:hover{background:%6;border: %4px solid %1;border-radius:%2px;color:%7;font-size: %5px;}"
        "QPushButton:pressed{background:%8;border: %4px solid %1;border-radius:%2px;color:%3;font-size: %5px;}"
        "QPushButton:!enabled{background:%6;border: %4px solid %9;border-radius:%2px;font-size: %5px;color:%9;}"
        "QPushButton:checked{background:%8;border: %4px solid %1;border-radius:%2px;color:%3;font-size: %5px;}"
        "QPushButton:checked:hover{background:%6;border: %4px solid %1;border-radius:%2px;color:%3;font-size: %5px;}"
        "QPushButton:checked:!enabled{background:%8;border: %4px solid %1;border-radius:%2px;color:%3;font-size: "
        "%5px;}");
    // HexArgb keeps the alpha part; a plain name() would turn the transparent default background
    // into opaque black.
    const auto name = [](const QColor &c) { return c.name(QColor::HexArgb); };
    setStyleSheet(tpl.arg(name(m_themeColor), QString::number(m_borderRadius), name(m_pressColor),
        QString::number(m_borderWidth), QString::number(m_fontSize), name(m_backgroundColor), name(m_textColor),
        name(m_pressBackgroundColor), name(m_disabledColor)));
}
