#pragma once
// The e-mail binding dialog: the address (held to the address pattern while typed), a mailed code, and
// Submit. The code button checks the trimmed address against the whole pattern before it asks for a
// code; Submit sends address and code as they stand. A success is reported with signalBindEmailSuccess
// after a delay (2000 ms unless a test sets another), during which the platform's message shows. Each
// wait handles the first answer to arrive. GUI thread.
#include <QDialog>
#include <QJsonObject>
#include <QMetaObject>

class QLabel;
class QPushButton;
class QRegExpValidator;
class ZuBorderShadow;
class ZuCourseLineEdit;

class ZuBindingEmail : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSuccessDelayMs = 2000;

    explicit ZuBindingEmail(QWidget *parent = nullptr);
    ~ZuBindingEmail() override;

    // The bound address into the field; with one the title becomes the change title.
    void getAccountByUserId();
    void getEmailCode();
    void bindEmail();
    void setSuccessDelayMs(int ms) { m_successDelayMs = ms; }

signals:
    void signalBindEmailSuccess(QString email);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUI();
    void initConnect();
    void onAddressChanged(const QString &text);
    void requestCode();

    ZuBorderShadow *m_shadow = nullptr;
    QPushButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    QPushButton *m_pbCancel = nullptr;
    QPushButton *m_pbbGetCode = nullptr;
    QLabel *m_labPrompt1 = nullptr;
    QLabel *m_labPrompt2 = nullptr;
    ZuCourseLineEdit *m_address = nullptr;
    ZuCourseLineEdit *m_code = nullptr;
    QLabel *m_labTopbarTitle = nullptr;
    QRegExpValidator *m_validator = nullptr; // a child of the dialog
    int m_successDelayMs = kSuccessDelayMs;
    // Our own waits on the session's broadcast answers, at most one each.
    QMetaObject::Connection m_accountAnswer;
    QMetaObject::Connection m_codeAnswer;
    QMetaObject::Connection m_bindAnswer;
};
