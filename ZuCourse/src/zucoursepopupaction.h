#pragma once
// The small pop-up list of actions under a course list's "more" button. The page fills it (item user
// data: the action code), sizes it and reacts to itemClicked. Shown, it closes after 2000 ms unless the
// mouse has entered it, and at once when the mouse leaves it.
#include <QListWidget>

class ZuCoursePopupAction : public QListWidget
{
    Q_OBJECT
public:
    explicit ZuCoursePopupAction(QWidget *parent = nullptr);
    ~ZuCoursePopupAction() override;

    void showPopup();
    void moveBelow(const QRect &anchor); // anchor in parent coordinates

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};
