#pragma once
// Base of the pen and eraser pop-ups: a pop-up window that belongs to a tool button, hides on any
// mouse press or release outside itself and that button (it filters the whole application's events),
// and says why it hid. GUI thread only.
#include "zupenbase_global.h"

#include <QWidget>

#include <memory>

class QGraphicsSvgItem;
class QGraphicsView;
class QToolButton;
class ZuPenPopupWidgetPrivate;

class ZUPENBASE_EXPORT ZuPenPopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuPenPopupWidget(QWidget *parent = nullptr);
    ~ZuPenPopupWidget() override;

    // Not owned; cleared when destroyed.
    void setToolAction(QToolButton *button);
    QToolButton *toolAction() const;
    // Plays the tool button's part in the hide test when no tool button is set. Not owned.
    void setRelatedWidget(QWidget *widget);
    // A scene item, with the view that shows it, in the tool button's part. Not owned.
    void setRelatedItem(QGraphicsSvgItem *item, QGraphicsView *view);
    QGraphicsSvgItem *relatedItem() const;
    QGraphicsView *relatedView() const;

signals:
    // The pop-up hid because of a click elsewhere.
    void hideByClickedOtherArea();
    // At the start of every hide.
    void hidePopupWidget();
    // With hideByClickedOtherArea, when a tool button is set.
    void sigClickedOtherArea();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRect globalRect() const;
    bool outsideRelated(const QPoint &cursor) const;

    std::shared_ptr<ZuPenPopupWidgetPrivate> d;
};
