#pragma once
// The teacher's quiz set-up dialog (440 x 404, a child of the room content area): question type, number
// of questions (1 to 9) and of options (2 to 6). "开始答题" sends call 12 to the room, hides the dialog
// and emits beginAnswer; the dialog stays until its owner deletes it. GUI thread.

#include <QWidget>

class ButtonStyle;
class NcFramelessHelper;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class SpinboxStyle;

class QuestionGrabDlg : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionGrabDlg(QWidget *parent = nullptr);
    ~QuestionGrabDlg() override;

    int questionType() const { return m_questionType; }
    int titleNum() const;
    // 0 while the option row is hidden (judgement and subjective).
    int optionsNumber() const;
    int selectedOptions() const { return m_optionsNumber; } // what call 12 carried, shown or not

signals:
    void beginAnswer();

public slots:
    void spinBoxValueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setType(int type);
    void start();

    int m_questionType = 1;
    int m_optionsNumber = 4;
    NcFramelessHelper *m_helper = nullptr;
    QList<ButtonStyle *> m_buttonStyles;
    SpinboxStyle *m_spinStyle = nullptr;
    QWidget *m_optionWidget = nullptr;
    QLabel *m_judgeSpace = nullptr;
    QLabel *m_numLabel = nullptr;
    QWidget *m_spinWidget = nullptr;
    QSpinBox *m_spinBox = nullptr;
};
