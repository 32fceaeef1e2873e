#pragma once
// The launcher's short failure note: a dark 200 x 40 panel with one line of text, shown at the window
// system's default place and gone (deleted) 2000 ms later. GUI thread.
#include <QWidget>

class QLabel;

class ZuFailurePopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShownMs = 2000;
    explicit ZuFailurePopup(QWidget *parent = nullptr);
    ~ZuFailurePopup() override;
    void showMessage(const QString &text);

signals:
    void signalPopupMessage(QString message);

private:
    QLabel *m_label = nullptr;
};
