#pragma once
// The launcher's short failure note: a dark 200 x 40 panel with one line of text, wider or taller where its
// text needs it, shown over the room window by its caller and gone (deleted) 2000 ms later. GUI thread.
#include <QWidget>

class QLabel;

class ZuFailurePopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShownMs = 2000;
    static constexpr int kHeight = 40;
    static constexpr int kLabelWidth = 180;
    static constexpr int kLabelHeight = 30;
    static constexpr int kPadding = 20; // the panel's width beyond its label's
    static constexpr int kMaxWidth = 520;
    explicit ZuFailurePopup(QWidget *parent = nullptr);
    ~ZuFailurePopup() override;
    void showMessage(const QString &text);

signals:
    void signalPopupMessage(QString message);

private:
    QLabel *m_label = nullptr;
    QWidget *m_container = nullptr;
};
