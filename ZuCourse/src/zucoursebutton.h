#pragma once
// The push button of the course pages: one number, its button type, chooses its whole look and enabled
// state. Press and release swap a look and its pressed look (12 and 13, 10 and 7, 5 and 6); every
// release emits signalClicked, wherever the pointer is. The inherited pressed, released and clicked
// never fire. GUI thread.
#include <QPushButton>

class ZuCourseButton : public QPushButton
{
    Q_OBJECT
public:
    enum ZuCourseButtonType {
        CloseImage = 1,
        Blue = 2,
        Grey = 3,
        GreyWhite = 4,
        CloseIcon = 5,
        CloseIconPressed = 6,
        OutlinePressed = 7,
        Disabled = 8,
        Unused = 9, // changes nothing
        Outline = 10,
        DisabledLight = 11,
        Small = 12,
        SmallPressed = 13,
    };
    Q_ENUM(ZuCourseButtonType)

    ZuCourseButton(QWidget *parent, ZuCourseButtonType type);
    ~ZuCourseButton() override;

    void setButtonType(ZuCourseButtonType type);
    ZuCourseButtonType buttonType() const { return m_buttonType; }

signals:
    void signalClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyLook();

    ZuCourseButtonType m_buttonType;
};
