#pragma once
// The teacher's answer statistics of a choice or judgement quiz: per question one bar per distinct
// (normalised) answer, option buttons that mark the correct answer and show the correct rate, a strip
// of question tiles with previous and next, and the class record of the whole quiz. GUI thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QWidget>

class NcFramelessHelper;
class QLabel;
class QListWidget;
class QPushButton;
class QHBoxLayout;
class QuestionAnswerItem;

class QuestionTitleItem : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionTitleItem(QWidget *parent = nullptr);
    bool selected = false;
    int number = 0;
    QString title;
    QString correctAnswer;
    QString correctRate;

signals:
    void clicked(int number);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class QuestionSubmissionDetailsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionSubmissionDetailsWidget(QWidget *parent = nullptr);
    ~QuestionSubmissionDetailsWidget() override;

    void setPointId(const QString &pointId);
    void setQuestionType(int type);
    void setOptionNum(int n);
    void setTitleNum(int n);
    void setQuestionList(const QList<QJsonObject> &answers);
    QJsonArray getClassroomRecordInfo() const;

    // Read by tests.
    int currentQuestion() const { return m_current; }
    QList<QPushButton *> optionButtons() const { return m_optionButtons; }
    QList<QuestionAnswerItem *> answerItems() const;
    QuestionTitleItem *tile(int number) const { return m_tiles.value(number); }
    QMap<QString, int> counts(int question) const { return m_counts.value(question); }
    // "1 of 3" -> "33%": two decimals, then at most six significant digits.
    static QString rateText(double ratio);
    // The answer's characters sorted by code: "CA" -> "AC".
    static QString normalised(const QString &answer);

signals:
    void closeDetailsWidget();

public slots:
    void on_upBtn_clicked();
    void on_closeBtn_clicked();
    void on_preBtn_clicked();
    void on_nextBtn_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    static QString typeName(int type);
    static QString tileTitle(int number);
    void clearOptionButtons();
    QPushButton *addOptionButton(int option, const QString &answer);
    void onOptionClicked(QPushButton *button);
    void markCorrect(const QString &answer);
    QString rateOf(const QString &answer);
    void updateAnswerItem(int question);
    void updateAnswer();
    void selectTile(int number);
    void updateNavigation();
    void setJudgeMark(const QString &answer, bool marked);

    QWidget *m_titleWidget = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_upBtn = nullptr;
    QWidget *m_contentWidget = nullptr;
    QWidget *m_bottomWidget = nullptr;
    QLabel *m_answerLabel = nullptr;
    QLabel *m_accuracyLabel = nullptr;
    QPushButton *m_preBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QWidget *m_answerWidget = nullptr;
    QListWidget *m_listWidget = nullptr;
    QHBoxLayout *m_optionLayout = nullptr;
    QListWidget *m_titleListWidget = nullptr;
    QLayout *m_outer = nullptr;
    NcFramelessHelper *m_helper = nullptr;

    QMap<QString, QuestionAnswerItem *> m_answerItems;
    QMap<int, QuestionTitleItem *> m_tiles;
    QList<QPushButton *> m_optionButtons;
    int m_titleNum = 0;
    int m_optionNum = 0;
    int m_current = 1;
    int m_type = 0;
    const QString m_judgeTrue = QStringLiteral("1");
    const QString m_judgeFalse = QStringLiteral("0");
    bool m_folded = false;
    QMap<int, QMap<QString, int>> m_counts;
    QList<QJsonObject> m_answers;
    QString m_pointId;
};
