#pragma once
// The student's answer sheet of a choice or judgement quiz: one row per question with its option
// buttons, the running time, a collapse button and "提交", which sends call 14 to the teacher once every
// question has an answer and then hides the sheet. GUI thread.

#include <QMap>
#include <QStringList>
#include <QWidget>

class NcFramelessHelper;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

class QuestionSheetItem : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionSheetItem(QWidget *parent = nullptr);
    void setQuestion(int number, int type, int optionsNumber);
    QString answer() const { return m_answer; }
    QList<QPushButton *> buttons() const { return m_buttons; }

private:
    void markAnswered();
    void updateChoice();

    int m_number = 0;
    int m_type = 0;
    QList<QPushButton *> m_buttons;
    QString m_answer;
    QLabel *m_numLabel = nullptr;
    QWidget *m_btnWidget = nullptr;
    QLabel *m_markLabel = nullptr;
    QLabel *m_spaceLabel = nullptr;
};

class QuestionAnswerSheet : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionAnswerSheet(QWidget *parent = nullptr);
    ~QuestionAnswerSheet() override;

    void setTeacherId(const QString &teacherId) { m_teacherId = teacherId; }
    // False, with a log line and no rows, when the sizes lie outside the set-up dialog's ranges
    // (QuizCalls::fitsAnswerSheet): they come from the teacher's client.
    bool initQuestions(int type, int titleNum, int optionsNumber);
    QuestionSheetItem *item(int number) const { return m_items.value(number); }
    bool isCollapsed() const { return m_collapsed; }

public slots:
    void on_submitBtn_clicked();
    void on_upBtn_clicked();
    void tick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyExpandedSize();
    void setTitleLook(bool collapsed);

    bool m_collapsed = false;
    QTimer *m_timer = nullptr;
    int m_seconds = 0;
    int m_type = 1;
    int m_titleNum = 0;
    QMap<int, QuestionSheetItem *> m_items;
    QString m_teacherId;
    NcFramelessHelper *m_helper = nullptr;
    QLayout *m_outer = nullptr;
    QWidget *m_titleWidget = nullptr;
    QWidget *m_contentWidget = nullptr;
    QWidget *m_bottomWidget = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_titleTimeLabel = nullptr;
    QPushButton *m_upBtn = nullptr;
    QListWidget *m_list = nullptr;
};
