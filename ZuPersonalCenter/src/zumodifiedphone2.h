#pragma once
// Step 2 of the phone change: the new number and the SMS code. Send Code checks the number against the
// phone rule, asks the platform whether it is free and, when it is, has a code sent to that checked
// number; a countdown (60 ticks of 1000 ms unless a test sets another interval) then stands in for the
// button. Submit sends number and code; the platform's number is reported with signalModMobile. Each
// wait on the session handles the first answer to arrive. GUI thread; a page of ZuModifiedPhone.
#include "zupanel.h"

#include <QDialog>
#include <QJsonObject>
#include <QMetaObject>
#include <QTimer>

class QLabel;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class ZuBorderShadow;
class ZuCourseLineEdit;

class ZuModifiedPhone2 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kTickMs = 1000;

    explicit ZuModifiedPhone2(QWidget *parent = nullptr);
    ~ZuModifiedPhone2() override;

    void setMobile(const QString &mobile);
    // Eleven digits: 1, then 30-39, 45, 47, 49, 50-59, 66, 70, 71, 73, 75-78, 80-89, 98 or 99, then eight
    // digits; the text as typed, blanks count.
    static bool isMobileNumber(const QString &text);
    void setCountdownIntervalMs(int ms) { m_tickMs = ms; }

signals:
    void signalCancel();
    void signalModMobile(QString mobile);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUI();
    void initConnect();
    void onFieldsChanged();
    void sendCode();
    void onNumberChecked(QNetworkReply *reply, const QString &number);
    void onCaptcha(bool status);
    void tick();
    void submit();
    void onModMobile(int code, const QJsonObject &data);
    void showPrompt(QLabel *prompt, const ZuPersonal::Text &text);

    ZuBorderShadow *m_shadow = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    QPushButton *m_pbCancel = nullptr;
    ZuCourseLineEdit *m_number = nullptr;
    ZuCourseLineEdit *m_code = nullptr;
    QStackedWidget *m_codeStack = nullptr;
    QPushButton *m_pbbGetCode = nullptr;
    QLabel *m_labGetCodeTimer = nullptr;
    QTimer m_timer;
    int m_remaining = 0;
    int m_tickMs = kTickMs;
    QLabel *m_labPrompt1 = nullptr;
    QLabel *m_labPrompt2 = nullptr;
    // Our own waits on the session's broadcast answers, at most one each.
    QMetaObject::Connection m_captchaAnswer;
    QMetaObject::Connection m_modAnswer;
};
