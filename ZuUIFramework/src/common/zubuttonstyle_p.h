/*
 * Builds the style sheet text for a push button from two colours and four corner radii, using one
 * rule template for the normal and the marked look.
 */
#pragma once
// The style rule ZuToolButton and ZuMenuButton share: background, checked background and corners.
#include <QColor>
#include <QString>

inline QString zuButtonStyleSheet(
    const QColor &background, const QColor &checked, int topLeft, int topRight, int bottomLeft, int bottomRight)
{
    const QString corners = QStringLiteral("border-top-left-radius:%1px;border-top-right-radius:%2px;"
                                           "border-bottom-left-radius:%3px;border-bottom-right-radius:%4px")
                                .arg(topLeft)
                                .arg(topRight)
                                .arg(bottomLeft)
                                .arg(bottomRight);
    // The corner radii follow border-radius:0px because a later declaration overrides an earlier
    // one.
    const QString rule = QStringLiteral("{background:%1;border: 0px;border-radius:0px;background-repeat: repeat;%2}");
    const QString normal = rule.arg(background.name(QColor::HexArgb), corners);
    const QString marked = rule.arg(checked.name(QColor::HexArgb), corners);
    // Hover looks normal and pressed looks checked. Pressed comes after hover because both match
    // under the mouse and the later of two equally specific rules wins.
    return QStringLiteral("QPushButton") + normal + QStringLiteral("QPushButton:hover") + normal
        + QStringLiteral("QPushButton:pressed") + marked + QStringLiteral("QPushButton:!enabled") + normal
        + QStringLiteral("QPushButton:checked") + marked + QStringLiteral("QPushButton:checked:hover") + marked
        + QStringLiteral("QPushButton:checked:!enabled") + marked;
}
