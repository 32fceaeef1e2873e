#pragma once
// Base of the panels that drop out of a tool button and close on a click elsewhere. It watches every
// mouse press and release of the program (an application-wide event filter) and hides when the cursor
// is outside it. Hiding emits hidePopupWidget, then hideByClickedOtherArea when the hide followed a left
// press on the panel and the cursor is outside both the panel and what it belongs to. GUI thread only.
#include "zuuiframework_global.h"

#include <QSharedPointer>
#include <QWidget>

class QGraphicsSvgItem;
class QGraphicsView;
class ZuToolAction;
class ZuPopupWidgetPrivate;

class ZUUIFRAMEWORK_EXPORT ZuPopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuPopupWidget(QWidget *parent = nullptr);
    ~ZuPopupWidget() override;

    // What the panel belongs to; the first one set counts as inside when it hides. Not owned.
    void setToolAction(ZuToolAction *action);
    ZuToolAction *toolAction();
    void setRelatedWidget(QWidget *widget);
    void setRelatedItem(QGraphicsSvgItem *item, QGraphicsView *view);
    QGraphicsSvgItem *relatedItem();
    QGraphicsView *relatedView();

    ZuPopupWidgetPrivate *d_func() const;

signals:
    void hideByClickedOtherArea();
    void hidePopupWidget();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QSharedPointer<ZuPopupWidgetPrivate> d;
};
