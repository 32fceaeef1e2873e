#pragma once
// Short-lived message bubble: 330 x 60 for short texts, wider for long ones, centred over an anchor,
// hidden after 2000 ms (3500 ms for kind 1) or by a click outside it. GUI thread only.
#include <QDialog>

namespace Ui {
class Toast;
}

class Toast : public QDialog
{
    Q_OBJECT
public:
    explicit Toast(QWidget *parent = nullptr);
    ~Toast() override;

    void showMessage(const QString &text, int kind, QWidget *anchor);
    QString text() const;
    int hideIntervalMs() const { return m_intervalMs; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Ui::Toast *ui;
    int m_timerId = 0;
    int m_intervalMs = 0;
};
