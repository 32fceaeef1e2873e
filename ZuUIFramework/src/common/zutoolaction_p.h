/*
 * Holds the state behind one ZuToolAction: look, flags, press coordinates and the two timers, with
 * in-class defaults that give a new button a transparent background, square corners, no border and
 * a 39 by 39 icon.
 */
#pragma once
#include <QColor>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

class ZuToolAction;

class ZuToolActionPrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuToolActionPrivate(ZuToolAction *owner);
    ~ZuToolActionPrivate() override;

    ZuToolAction *owner;
    int pressX = -1;
    int pressY = -1;
    bool canDrag = false;
    QString prefix;
    double topLeftRadius = 0;
    double topRightRadius = 0;
    double bottomLeftRadius = 0;
    double bottomRightRadius = 0;
    bool popButton = false;
    bool svg = false;
    QSize iconSize { 39, 39 };
    QColor defaultBackColor { Qt::transparent };
    // Eight hex digits read as alpha, red, green, blue, so the leading FF makes this colour fully
    // opaque.
    QColor hoverBackColor { QStringLiteral("#FFDE6F6F") };
    int iconOffsetY = 0;
    QTimer longPressTimer;
    QTimer jiggleTimer;
    bool shake = false;
    int jiggleAngle = 0;
    bool hovered = false;
    QString subjectText;
    QString nameTip; // the tooltip this button set itself, renewed with its text
    bool customise = false;
    bool inBoardTool = false;
    QRect badgeRect;
    bool boardToolFull = false;
    bool selectedMove = false;
    bool moveButtonEnable = false;
    int borderWidth = 0;
    QColor borderColor { Qt::transparent };
};
