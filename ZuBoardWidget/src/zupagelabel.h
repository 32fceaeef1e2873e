#pragma once
// The board's page indicator: a small frameless tool-tip window with one centred label.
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

private:
    QLabel *m_label = nullptr;
};
