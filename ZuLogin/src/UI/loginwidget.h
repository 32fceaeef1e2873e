/*
 * Declares a page that reports its outcome through signals and lends out its helper widgets
 * through getters. The account form, the QR-code mask and the organisation sign-in share this one
 * class, so a change to one way of signing in can touch the others. The organisation page is held
 * through a guarded pointer because that window deletes itself when closed.
 */
#pragma once
// The login window's right-hand page: account and password sign-in through HttpSession, its progress,
// and failures shown where the client asks (phone field, toast, platform notice). GUI thread only.
#include <QPointer>
#include <QWidget>

class LoginMain;
class Toast;
class ZuLoadingWidget;
class ZuImageButton;
class ZuOrganizeLoginCallBack;
class ZuOrganizeLoginWdiget;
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

    // The getters below give back the raw members, which start as null, so a caller sees null
    // until the member behind one has been set.
    Toast *toast() const { return m_toast; }
    ZuLoadingWidget *loadingWidget() const { return m_loading; }
    QWidget *qrMask() const { return m_qrMask; }
    ZuImageButton *refreshButton() const { return m_refreshBtn; }
    ZuOrganizeLoginCallBack *organizeCallBack() const { return m_organCallback; }
    // Only declared here: reading a QPointer casts down from QObject, which needs the complete
    // class, and this header merely forward-declares it. The result can turn null between two
    // calls.
    ZuOrganizeLoginWdiget *organizePage() const;

signals:
    void jumpPage(int page);
    void loginFinished(const QString &account, const QString &pwd, const QString &remeber,
                       const QString &strImagePath, bool isOrgan = false);
    void sigUpdateHeadImage(const QString &strAccount, const QString &strImagePath);

protected:
    void changeEvent(QEvent *event) override;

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
    // QR-code panel and organisation sign-in.
    void initQrPanel();
    void initOrganisationPage();
    void onLoginQRRs(bool result, const QString &id);
    void onRefreshClicked();
    void gotoOrganizeLogin();
    void openOrganizeLogin(const QString &deviceId);
    void onOrganizeLoginSuccess(const QString &loginName, const QString &tgt);
    void validateTgt(const QString &tgt, const QString &deviceId);

    ZuLoadingWidget *m_loading = nullptr;
    Toast *m_toast = nullptr;
    LoginMain *m_loginMain = nullptr;
    QWidget *m_qrMask = nullptr;
    ZuImageButton *m_refreshBtn = nullptr;
    ZuOrganizeLoginCallBack *m_organCallback = nullptr;
    QPointer<ZuOrganizeLoginWdiget> m_organPage; // no parent; cleared when the page closes itself
    // Unlike the other pointers this one has no default value, so the constructor must set it
    // before anything reads it.
    Ui::LoginWidget *ui;
};
