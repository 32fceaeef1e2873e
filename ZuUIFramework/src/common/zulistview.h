#pragma once
// A list the user scrolls by dragging the list itself (the caller switches the kinetic scrolling on
// with QScroller); while the pointer is over the vertical scroll bar the gesture is released so that
// the bar itself can be dragged. GUI thread only.
#include "zuuiframework_global.h"

#include <QListView>

class ZUUIFRAMEWORK_EXPORT ZuListView : public QListView
{
    Q_OBJECT
public:
    explicit ZuListView(QWidget *parent = nullptr);
    ~ZuListView() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
