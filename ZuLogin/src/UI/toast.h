#pragma once
// Short-lived message bubble: 330 x 60 for short texts, wider for long ones, centred over an anchor,
// hidden after 2000 ms (3500 ms for kind 1) or by a click outside it. GUI thread only.
#include <QDialog>
#include <QPointer>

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
    // source (a literal) translated in context, following the language while it shows.
    void showMessage(const char *context, const char *source, int kind, QWidget *anchor);
    QString text() const;
    int hideIntervalMs() const { return m_intervalMs; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void present(const QString &text, int kind, QWidget *anchor);
    void fit(const QString &text); // sized to text, centred over the anchor

    Ui::Toast *ui;
    QPointer<QWidget> m_anchor;
    const char *m_context = nullptr;
    const char *m_source = nullptr; // null: a text given as it is
    int m_timerId = 0;
    int m_intervalMs = 0;
};
