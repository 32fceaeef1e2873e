#pragma once
// The login window: saved accounts or the banner on the left, the login page on the right. Its one
// outcome is loginResult; a successful sign-in is saved to account.ini and published as the application
// properties "username" and "password". GUI thread only.
#include <QDialog>

class BannerWidget;
class ForgetPwdWidget;
class RegisterWidget;
class LoginWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
namespace Ui {
class LoginMain;
}

class LoginMain : public QDialog
{
    Q_OBJECT
public:
    explicit LoginMain(QWidget *parent = nullptr);
    ~LoginMain() override;

    void resetUI();
    LoginWidget *loginWidget() const { return m_loginWidget; }
    BannerWidget *banner() const { return m_banner; }
    RegisterWidget *registerWidget() const { return m_registerWidget; }
    ForgetPwdWidget *forgetPwdWidget() const { return m_forgetPwdWidget; }

signals:
    void loginResult(bool success);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initConnect();
    void loadConfig();
    void clearList();
    void changeAccount(int index);
    void deleteAccount(int index);
    void onJumpPage(int page);
    void showLoginPage();
    void runSettings();
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onLoginFinished(const QString &account, const QString &pwd, const QString &remeber,
                         const QString &strImagePath, bool isOrgan);

    BannerWidget *m_banner = nullptr;
    LoginWidget *m_loginWidget = nullptr;
    ForgetPwdWidget *m_forgetPwdWidget = nullptr;
    RegisterWidget *m_registerWidget = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_settingBtn = nullptr;
    QToolButton *m_titleBtn = nullptr;
    QPushButton *m_updateBtn = nullptr;
    Ui::LoginMain *ui;
};
