#pragma once
// The login window's right-hand page: account and password sign-in through HttpSession, its progress,
// and failures shown where the client asks (phone field, toast, platform notice). GUI thread only.
#include <QWidget>

class LoginMain;
class Toast;
class ZuLoadingWidget;
class QAbstractButton;
namespace Ui {
class LoginWidget;
}

class LoginWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LoginWidget(QWidget *parent = nullptr);
    ~LoginWidget() override;

    void setLoginInfo(const QString &account, const QString &password, bool remember);
    void setLoginMain(LoginMain *loginMain);

    Toast *toast() const { return m_toast; }
    ZuLoadingWidget *loadingWidget() const { return m_loading; }

signals:
    void jumpPage(int page);
    void loginFinished(const QString &account, const QString &pwd, const QString &remeber,
                       const QString &strImagePath, bool isOrgan = false);
    void sigUpdateHeadImage(const QString &strAccount, const QString &strImagePath);

private:
    void initUI();
    void initConnect();
    void updateLoginButton();
    void onTabPressed(QAbstractButton *button);
    void onLoginClicked();
    void onLoginResult(bool result, const QString &err, bool isOrgan, bool isPopWidget);
    void onNetworkError();
    void endWaiting();
    void showWindowIfHidden();

    ZuLoadingWidget *m_loading = nullptr;
    Toast *m_toast = nullptr;
    LoginMain *m_loginMain = nullptr;
    Ui::LoginWidget *ui;
};
