#pragma once
// Makes any widget draggable with the left button, without subclassing it: the helper watches the
// widget's events, keeps it inside a movable rectangle and reports the drag. It only moves, never
// resizes. The widget's property "CustomMovableResizeHelper" names the bound helper (a guarded
// QPointer<QObject>, so a destroyed helper is never used). The widget does not own the helper.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMouseEvent;
class QWidget;

class ZUUIFRAMEWORK_EXPORT ZuMovableResizeHelper : public QObject
{
    Q_OBJECT
public:
    enum Operate_Action {
        Action_None = 0,
        Action_Move = 1, // a left press while movable
        Action_Moving = 2, // the press has been dragged far enough
        Action_ResizeTopLeft = 4,
        Action_ResizeTopRight = 5,
        Action_ResizeBottomLeft = 6,
        Action_ResizeBottomRight = 7,
    };
    Q_ENUM(Operate_Action)

    explicit ZuMovableResizeHelper(QObject *parent = nullptr);
    ~ZuMovableResizeHelper() override;

    // Attaches to the widget; a helper bound earlier is detached and deleted later. Null is ignored.
    void bind(QWidget *widget);
    void setIsMovable(bool movable);
    // In the widget's parent coordinates (global for a top-level widget); clamps the widget at once.
    void setMovableRect(const QRect &rect);
    QPoint adjustPoint(QPoint point);
    // Kept for corner resizing, which this helper does not do.
    void setBorder(int border);
    void setEqualRatioSize(const QSize &size);
    void setIsResize(bool resize);
    Operate_Action operateAction();

signals:
    void sigFirstMove();
    void sigMouseRelease();
    void sigMouseMove();
    void sigSizeChanged(); // declared for resizing; moving never emits it

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressStep(QMouseEvent *event);
    void moveStep(QMouseEvent *event);

    QWidget *m_widget = nullptr;
    bool m_pressed = false;
    QPoint m_pressPosition;
    QRect m_movableRect;
    bool m_firstMoveDone = false;
    int m_border = 6;
    QPoint m_lastGlobalPosition;
    Operate_Action m_action = Action_None;
    QSize m_equalRatioSize { 16, 9 };
    bool m_resize = true;
    bool m_movable = true;
};
