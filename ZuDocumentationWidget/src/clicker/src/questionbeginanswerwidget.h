#pragma once
// The teacher's running-quiz window (444 x 404): elapsed time, submitted and not-answered counts, and
// "结束答题". Closing through that button emits endAnswer, any other close closeAnswer. GUI thread.

#include <QWidget>

class NcFramelessHelper;
class QLabel;
class QTimer;

class QuestionBeginAnswerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionBeginAnswerWidget(QWidget *parent = nullptr);
    ~QuestionBeginAnswerWidget() override;

    void start();
    void setStudentCount(int n);
    void setSubmittedCount(int k);
    // The submitted label read back as a number; 0 when it is none.
    int submittedCount() const;

signals:
    void endAnswer();
    void closeAnswer();

public slots:
    void on_endBtn_clicked();
    // One second more; the timer calls it.
    void tick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int m_seconds = 0;
    bool m_ended = false;
    int m_classSize = 0;
    NcFramelessHelper *m_helper = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_submitLabel = nullptr;
    QLabel *m_noAnswerLabel = nullptr;
};
