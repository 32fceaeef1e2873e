#pragma once
// The login pages' password field: an eye button ("PwdLineEditEye") at the right edge, shown while the
// field holds text, that makes the text readable while checked. Its look comes from the window's style.
#include <QLineEdit>

class QPushButton;

class PasswordLineEidt : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordLineEidt(QWidget *parent = nullptr);
    ~PasswordLineEidt() override;

    QPushButton *eyeButton() const { return m_eye; }

public slots:
    void onDealClicked(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_eye = nullptr;
    int marginX = 12;
};
