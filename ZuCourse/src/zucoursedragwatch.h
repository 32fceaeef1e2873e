#pragma once
// Tells a list delegate whether the pointer moved since the last press on its view: item views hand a
// delegate presses and releases, never moves, so a drag (kinetic scrolling) would otherwise end in a
// click. GUI thread.
#include <QAbstractItemView>
#include <QEvent>

class ZuCourseDragWatch : public QObject
{
public:
    explicit ZuCourseDragWatch(QObject *parent)
        : QObject(parent)
    {
    }
    void watch(QAbstractItemView *view) { view->viewport()->installEventFilter(this); }
    void pressed() { m_moved = false; }
    bool moved() const { return m_moved; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A double click's second press starts a gesture of its own as well.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_moved = false;
        else if (event->type() == QEvent::MouseMove)
            m_moved = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_moved = false;
};
