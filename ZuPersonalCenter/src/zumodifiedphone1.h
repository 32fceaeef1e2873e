#pragma once
// Step 1 of the phone change: the account's current number and the login password, compared here with
// "zu-pwd" (the platform has no route to check it); the typed text is never sent, kept or logged. Next
// with the right password emits signalNext with the current number. GUI thread; a page of
// ZuModifiedPhone.
#include <QDialog>
#include <QJsonObject>
#include <QMetaObject>

class QLabel;
class QPushButton;
class ZuBorderShadow;
class ZuCourseLineEditPassword;

class ZuModifiedPhone1 : public QDialog
{
    Q_OBJECT
public:
    explicit ZuModifiedPhone1(QWidget *parent = nullptr);
    ~ZuModifiedPhone1() override;

    // Shows the account's "mobile", whatever the answer's status.
    void getAccountByUserId();

signals:
    void signalNext(QString mobile);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void next();

    ZuBorderShadow *m_shadow = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    QLabel *m_labPhoneNumber = nullptr;
    ZuCourseLineEditPassword *m_password = nullptr;
    QLabel *m_labPrompt1 = nullptr;
    QLabel *m_labPrompt2 = nullptr;
    QMetaObject::Connection m_accountAnswer; // our own wait on the session's broadcast answer
};
