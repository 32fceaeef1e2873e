#include "zulistview.h"

#include <QEvent>
#include <QScrollBar>
#include <QScroller>

ZuListView::ZuListView(QWidget *parent)
    : QListView(parent)
{
    installEventFilter(this);
    // The bar's own enter and leave must reach the filter too, or the gesture is never released.
    verticalScrollBar()->installEventFilter(this);
}

ZuListView::~ZuListView() = default;

bool ZuListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == verticalScrollBar()) {
        if (event->type() == QEvent::Enter)
            QScroller::ungrabGesture(this);
        else if (event->type() == QEvent::Leave)
            QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
    }
    return QListView::eventFilter(watched, event);
}
