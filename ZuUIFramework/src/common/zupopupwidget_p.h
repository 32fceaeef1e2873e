#pragma once
#include <QObject>
#include <QPointer>

class QGraphicsSvgItem;
class QGraphicsView;
class QWidget;
class ZuPopupWidget;
class ZuToolAction;

class ZuPopupWidgetPrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuPopupWidgetPrivate(ZuPopupWidget *owner);
    ~ZuPopupWidgetPrivate() override;

    ZuPopupWidget *owner;
    ZuToolAction *toolAction = nullptr;
    QWidget *relatedWidget = nullptr;
    bool pressed = false; // a left press reached the panel since it was last hidden
    QGraphicsSvgItem *relatedItem = nullptr;
    QGraphicsView *relatedView = nullptr;
};
