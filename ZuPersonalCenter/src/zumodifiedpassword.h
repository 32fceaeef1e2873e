#pragma once
// The password change dialog: old password, new password and its confirmation. Submit checks locally
// that the three are filled, that the confirmation matches and that the new password has no blank at
// either end (the platform would keep it trimmed), then sends the change; the platform's refusals come
// back as red tips under the field concerned. On success "zu-pwd" becomes the new password and
// signalModPasswordSuccess is emitted; the opener closes the dialog. Passwords never reach a log line.
// GUI thread.
#include "zupanel.h"

#include <QDialog>
#include <QJsonObject>
#include <QMetaObject>

class QLabel;
class QPushButton;
class ZuBorderShadow;
class ZuCourseLineEditPassword;

class ZuModifiedPassword : public QDialog
{
    Q_OBJECT
public:
    explicit ZuModifiedPassword(QWidget *parent = nullptr);
    ~ZuModifiedPassword() override;

signals:
    void signalModPasswordSuccess();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUI();
    void initConnect();
    ZuCourseLineEditPassword *passwordField(const QString &placeholder);
    void applySubmitRule();
    void showHint();
    void submit();
    void showTip(QLabel *tip, const ZuPersonal::Text &text);
    void onResult(bool status, const QString &msg, const QJsonObject &data);

    ZuBorderShadow *m_shadow = nullptr;
    QPushButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    QPushButton *m_pbCancel = nullptr;
    QLabel *m_labPrompt1 = nullptr;
    QLabel *m_labPrompt2 = nullptr;
    QLabel *m_labPrompt3 = nullptr;
    ZuCourseLineEditPassword *m_oldPassword = nullptr;
    ZuCourseLineEditPassword *m_newPassword = nullptr;
    ZuCourseLineEditPassword *m_confirmPassword = nullptr;
    QWidget *m_hint = nullptr;
    // Our own waits on the session's broadcast answers, at most one each.
    QMetaObject::Connection m_resultAnswer;
    QMetaObject::Connection m_formatAnswer;
    QMetaObject::Connection m_wrongAnswer;
    QString m_sentPassword; // the new password of the last request, for "zu-pwd" on success
};
