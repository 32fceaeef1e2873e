#pragma once
// The board's page indicator: a small frameless tool-tip window with one centred label. The page text is
// made again in a new language while the indicator shows.
#include <QWidget>

class QLabel;

class ZuPageLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ZuPageLabel(QWidget *parent = nullptr);
    ~ZuPageLabel() override;
    void setText(const QString &text);
    QString text() const;
    // "Page: 2.5/50", the word in the board's translation context.
    void setPage(double page);

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_label = nullptr;
    double m_page = -1; // none shown yet
};
