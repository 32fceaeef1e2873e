#pragma once
// One bar of the answer statistics: "<count>人" on top, a grey bar filled in blue by count / total,
// the answer's letters (or a tick or cross for judgement) below, and the praise icon under the bar of
// the answer marked as correct. GUI thread.

#include <QRect>
#include <QWidget>

class QuestionAnswerItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarWidth = 19;

    explicit QuestionAnswerItem(QWidget *parent = nullptr);
    void setData(const QString &answer, bool isjudge, int type);
    void setCount(int count) { m_count = count; }
    void setTotal(int total) { m_total = total; }
    void setRight(bool right) { m_right = right; }
    bool isRight() const { return m_right; }
    // count / total, a total of 0 read as 1.
    double ratio();
    QString option() const { return m_option; }
    // Set by painting: the background bar and the praise icon.
    QRect barRect() const { return m_barRect; }
    QRect fillRect() const { return m_fillRect; }
    QRect praiseRect() const { return m_praiseRect; }

signals:
    void clickedPraise(QString answer);
    void clickedViewStudents(QString answer, bool isjudge, int topic_Type);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int divisor();

    int m_count = 1;
    int m_total = 1;
    QString m_option;
    bool m_judge = false;
    int m_type = 0;
    bool m_right = false;
    bool m_pressed = false;
    QRect m_praiseRect;
    QRect m_barRect;
    QRect m_fillRect;
};
