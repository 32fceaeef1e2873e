#pragma once
// The teacher's question at the course's end: go on for 5, 10 or 15 minutes, or end. "Ended" or the
// countdown running out accepts; "Continue" and the close button reject.
#include "zubasestylewidget.h"

#include <QTimer>

class QButtonGroup;
class QLabel;
class ZuImageButton;
class ZuTextButton;

class ZuCourseEndDialog : public ZuBaseStyleWidget
{
    Q_OBJECT
public:
    explicit ZuCourseEndDialog(QWidget *parent = nullptr);
    ~ZuCourseEndDialog() override;

    int checkedMinutes() const;

    ZuImageButton *closeButton() const { return m_closeButton; }
    ZuTextButton *continueButton() const { return m_continueButton; }
    ZuTextButton *endedButton() const { return m_endedButton; }
    QButtonGroup *durations() const { return m_group; }

private slots:
    void onButtonToggled(int id, bool checked);

private:
    void countdownStep();

    ZuImageButton *m_closeButton = nullptr;
    QLabel *m_message = nullptr;
    ZuTextButton *m_continueButton = nullptr;
    ZuTextButton *m_endedButton = nullptr;
    QButtonGroup *m_group = nullptr;
    QTimer m_countdownTimer;
    int m_countdown = 120;
};
