#pragma once
// Touch points aimed at the top-level window that holds a widget. A child widget has no window
// handle of its own, and without one Qt picks the receiving window by screen position, which on
// the X server that parallel tests share can be another test's window lying on top.
#include <QTest>
#include <QWidget>
#include <QWindow>

class WidgetTouch
{
public:
    WidgetTouch(QWidget *widget, QTouchDevice *device)
        : m_widget(widget), m_window(widget->window()->windowHandle()), m_sequence(QTest::touchEvent(m_window, device))
    {
    }

    WidgetTouch &press(int id, const QPoint &pos)
    {
        m_sequence.press(id, inWindow(pos), m_window);
        return *this;
    }
    WidgetTouch &move(int id, const QPoint &pos)
    {
        m_sequence.move(id, inWindow(pos), m_window);
        return *this;
    }
    WidgetTouch &release(int id, const QPoint &pos)
    {
        m_sequence.release(id, inWindow(pos), m_window);
        return *this;
    }

private:
    QPoint inWindow(const QPoint &pos) const { return m_widget->mapTo(m_widget->window(), pos); }

    QWidget *m_widget;
    QWindow *m_window;
    QTest::QTouchEventSequence m_sequence; // sends on destruction, at the end of the statement
};
