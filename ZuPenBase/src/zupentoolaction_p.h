/*
 * Holds what the tool button's painting reads: image prefix and format, icon size and the two
 * background colours.
 */
#pragma once
#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>

namespace penbase {

class ZuToolAction;

class ZuToolActionPrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuToolActionPrivate(ZuToolAction *button)
        : q(button)
    {
    }

    ZuToolAction *q;
    QString stylePre;
    bool isSvg = false;
    QSize iconSize { 28, 28 };
    QColor normalColor = Qt::transparent;
    QColor checkedColor = QColor(QStringLiteral("#FFDE6F6F"));
    // Used only with a caption; otherwise the icon is centred.
    int iconTop = 9;
    bool hover = false;
};

} // namespace penbase
