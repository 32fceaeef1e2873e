#pragma once
// The hour and minute picker pop-up of the create and edit dialogs. Every close (a click outside, Cancel,
// Confirm) emits signalCancel, so receivers take it as notice that the picker closed and tolerate
// repeats; Confirm then emits signalSubmit(hour, minute). The columns keep their places between showings.
#include <QWidget>

class RollingUI;
class ZuCourseButton;

class ZuCourseRollingUI : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseRollingUI(QWidget *parent = nullptr);
    ~ZuCourseRollingUI() override;

    // Both columns count from 0 in steps of one, so an index is the hour or minute shown.
    void setHour(int index);
    void setMinute(int index);

signals:
    void signalCancel();
    void signalSubmit(int hour, int minute);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    RollingUI *m_hour = nullptr;
    RollingUI *m_minute = nullptr;
    ZuCourseButton *m_cancel = nullptr;
    ZuCourseButton *m_submit = nullptr;
};
