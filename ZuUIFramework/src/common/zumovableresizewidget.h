#pragma once
// Frameless dialog the user drags inside a movable rectangle and resizes from its corners at a fixed
// aspect ratio. The subclass answers, per left press, whether it starts a move or a corner resize.
// A drag starts only once the cursor is more than 10 px from the press point. GUI thread only.
#include "zubasestylewidget.h"

class ZUUIFRAMEWORK_EXPORT ZuMovableResizeWidget : public ZuBaseStyleWidget
{
    Q_OBJECT
public:
    enum Operate_Action {
        Action_None = 0,
        Action_Move = 1, // press on the body: a move once dragged far enough
        Action_Moving = 2, // the press has been dragged far enough
        Action_ResizeTopLeft = 4,
        Action_ResizeTopRight = 5,
        Action_ResizeBottomLeft = 6,
        Action_ResizeBottomRight = 7,
    };
    Q_ENUM(Operate_Action)

    explicit ZuMovableResizeWidget(QWidget *parent = nullptr);
    ~ZuMovableResizeWidget() override;

    void setIsMovableResize(bool on);
    // Stores the rectangle (parent coordinates) and clamps the widget into it.
    void setMovableRect(const QRect &rect);
    QPoint adjustPoint(QPoint point);
    void setBorder(int border);
    void setEqualRatioSize(const QSize &size);
    Operate_Action operateAction();
    void setOperateAction(Operate_Action action);

    // Which operation a left press at this widget position starts.
    virtual Operate_Action operateActionAt(const QPoint &pressPosition) = 0;

signals:
    void sigFirstMove();
    void sigMouseRelease();
    void sigMouseMove();
    void sigSizeChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int moveArea(const QPoint &position) const;
    void setMouseStyle(int areaCode);
    void moveStep(QMouseEvent *event);
    void resizeStep(QMouseEvent *event);

    bool m_pressed = false;
    int m_pressX = 0;
    int m_pressY = 0;
    QRect m_movableRect;
    bool m_firstMoveDone = false;
    int m_border = 6;
    int m_pressArea = 0;
    int m_lastGlobalX = 0;
    int m_lastGlobalY = 0;
    Operate_Action m_action = Action_None;
    QSize m_equalRatioSize { 16, 9 };
    QRect m_resizeRect;
    bool m_movableResize = true;
};
