#pragma once
// The painted on/off toggle of the course dialogs and the device dialog. A left press inside the fixed
// track starts a toggle; the release, wherever it is, completes it and emits signalClicked with the new
// state. A locked switch ignores the user.
#include "zuuiframework_global.h"

#include <QWidget>

class ZUUIFRAMEWORK_EXPORT ZuCourseSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseSwitch(QWidget *parent = nullptr);
    ~ZuCourseSwitch() override;

    bool isOpen() const { return m_open; }
    void setOpen(bool open); // repaints; emits nothing
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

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
    bool m_locked = false;
};
