#pragma once
// The painted on/off toggle of the create and edit dialogs. A left press inside the fixed track starts a
// toggle; the release, wherever it is, completes it and emits signalClicked with the new state.
#include <QWidget>

class ZuCourseSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseSwitch(QWidget *parent = nullptr);
    ~ZuCourseSwitch() override;

    bool isOpen() const { return m_open; }
    void setOpen(bool open); // repaints; emits nothing

signals:
    void signalClicked(bool isOpen);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
    const QRect m_track { 5, 7, 24, 12 };
    bool m_open = true;
};
