#pragma once
// The account page: a frameless pop-up beside the hall's corner with the user's head picture, name,
// school, phone and e-mail, and the log-out button. It loads the account when it is built and fills
// itself only from a successful answer. Its edit buttons are built hidden; clicked (by a test) they open
// the name, phone, e-mail and password dialogs over the hall and take what those report. Log-out and
// the platform's report of a sign-in elsewhere end in the program's restart (ZuRestart). GUI thread.
#include <QJsonObject>
#include <QMetaObject>
#include <QWidget>

class QLabel;
class QNetworkReply;
class QPushButton;
class ZuBorderShadow;
class ZuHeaderButton;
namespace ZuPersonal {
class CLfHeadButton;
}

class ZuPersonalCenter : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxHeadBytes = 10485760;
    static constexpr int kLogoutWaitMs = 3000;

    explicit ZuPersonalCenter(QWidget *parent = nullptr);
    ~ZuPersonalCenter() override;

    void getAccountByUserId();
    // The head picture change after the file dialog: size limit, clip dialog, cache file, upload.
    Q_INVOKABLE void changeHeadImage(const QString &file);

signals:
    void signalUpdateHeader();
    void signalLoginoutFaliure(QString msg);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void retranslate();
    void initConnect();
    void fillAccount(bool status, const QString &msg, const QJsonObject &data);
    void showHeadFromProperty();
    void chooseHeadImage();
    void onUploadAnswer(QNetworkReply *reply, const QString &cacheFile);
    void sendHeadPath(const QString &headPath);
    void editName();
    void editPhone();
    void editEmail();
    void editPassword();
    void logout();
    void deviceLogout();
    void restartOnce();
    void tip(const QString &text);

    ZuBorderShadow *m_shadow = nullptr;
    QWidget *m_container = nullptr;
    ZuPersonal::CLfHeadButton *m_head = nullptr;
    ZuHeaderButton *m_pbHeader = nullptr;
    QLabel *m_labName = nullptr;
    QLabel *m_labCollege = nullptr;
    QLabel *m_labPhone = nullptr;
    QLabel *m_labEmail = nullptr;
    QLabel *m_labPwd = nullptr;
    QLabel *m_labPwdTitle = nullptr;
    QLabel *m_labPhoneTitle = nullptr;
    QLabel *m_labEmailTitle = nullptr;
    QString m_notBound; // the "Not bound" text as last shown, so a language change finds it
    QPushButton *m_pbName = nullptr;
    QPushButton *m_pbPhone = nullptr;
    QPushButton *m_pbEmail = nullptr;
    QPushButton *m_pbPwd = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    // Our own waits on the session's broadcast answers; each handles one answer.
    QMetaObject::Connection m_accountAnswer;
    QMetaObject::Connection m_headAnswer;
    bool m_restarted = false;
};
