#include "loginwidget.h"
#include "ui_loginwidget.h"

#include "coption.h"
#include "httpsession.h"
#include "loginaskdlg.h"
#include "loginmain.h"
#include "toast.h"
#include "zuappproperties.h"
#include "zuloadingwidget.h"

#include <QApplication>

namespace {
// The platform's web address shown by the notice of a refused organisation sign-in.
QString platformAddress()
{
    return COption(getSettingFile(QString()))
        .getOption(QStringLiteral("system"), QStringLiteral("platformUrl"), QStringLiteral("https://www.zevaduze.com"))
        .toString();
}
} // namespace

LoginWidget::LoginWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LoginWidget)
{
    ui->setupUi(this);
    initUI();
    initConnect();
}

LoginWidget::~LoginWidget()
{
    HttpSession::getInstance()->stopQR();
    delete m_toast;
    delete ui;
}

void LoginWidget::setLoginInfo(const QString &account, const QString &password, bool remember)
{
    ui->lineEditPhone->setText(account);
    ui->lineEditPwd->setText(password);
    ui->checkBox->setChecked(remember);
}

void LoginWidget::setLoginMain(LoginMain *loginMain) { m_loginMain = loginMain; }

void LoginWidget::initUI()
{
    ui->lineEditPhone->setFocus();
    ui->lineEditPwd->setEchoMode(QLineEdit::Password);
    ui->lineEditPwd->setMaxLength(16);
    ui->labelPhoneErr->clear();
    ui->labelPwdErr->clear();
    ui->btnLogin->setEnabled(false);
    ui->btnAccount->setCheckable(false);
    ui->stackedWidget->setCurrentWidget(ui->pageAccount);
    m_loading = new ZuLoadingWidget(this);
    m_loading->hide();
    m_toast = new Toast;
    m_toast->hide();
    ui->label_2->hide();
    ui->btnOrgLogin2->hide();
    ui->btnOrgLogin2Icon->hide();
    ui->btnQR->hide();
    ui->btnOrg->hide();
    if (qApp->property(ZuAppProperty::kZuService).toInt() == 1)
        ui->btnForgetPwd->hide();
}

void LoginWidget::initConnect()
{
    HttpSession *session = HttpSession::getInstance();
    connect(ui->btnForgetPwd, &QPushButton::clicked, this, [this] { emit jumpPage(2); });
    connect(ui->widgetRegister, &ZuBaseStyleWidget::mouseClickSignal, this, [this] { emit jumpPage(1); });
    connect(ui->btnRegister, &QPushButton::clicked, this, [this] { emit jumpPage(1); });
    connect(ui->btnRegister2, &QPushButton::clicked, this, [this] { emit jumpPage(1); });
    connect(ui->buttonGroup, qOverload<QAbstractButton *>(&QButtonGroup::buttonPressed), this,
            &LoginWidget::onTabPressed);
    connect(ui->lineEditPhone, &QLineEdit::textChanged, this, [this] {
        updateLoginButton();
        ui->labelPhoneErr->clear();
    });
    connect(ui->lineEditPwd, &QLineEdit::textChanged, this, [this] {
        updateLoginButton();
        ui->labelPwdErr->clear();
    });
    connect(ui->btnLogin, &QPushButton::clicked, this, &LoginWidget::onLoginClicked);
    // The text beside the box toggles it, as a label of a check box does.
    connect(ui->pbRememberPwd, &QPushButton::clicked, ui->checkBox, &QCheckBox::click);
    connect(session, &HttpSession::loginResult, this, &LoginWidget::onLoginResult);
    connect(session, &HttpSession::sigNetworkError, this, &LoginWidget::onNetworkError);
    connect(session, &HttpSession::sigHeadImageDownloadFinished, this, [this] {
        emit sigUpdateHeadImage(ui->lineEditPhone->text(), HttpSession::getInstance()->m_user.localAvatarPath);
    });
    connect(ui->btnOrgLogin2, &QPushButton::clicked, this, [this] {
        onTabPressed(ui->btnOrg);
        ui->btnOrg->setChecked(true);
    });
    connect(ui->btnOrgLogin2Icon, &QPushButton::clicked, ui->btnOrgLogin2, &QPushButton::clicked);
}

void LoginWidget::updateLoginButton()
{
    ui->btnLogin->setEnabled(!ui->lineEditPhone->text().isEmpty() && !ui->lineEditPwd->text().isEmpty());
}

void LoginWidget::onTabPressed(QAbstractButton *button)
{
    qApp->setProperty(ZuAppProperty::kZuIsOrgan, 0);
    qApp->setProperty(ZuAppProperty::kZuIsApp, 0);
    HttpSession *session = HttpSession::getInstance();
    if (button == ui->btnAccount) {
        ui->stackedWidget->setCurrentWidget(ui->pageAccount);
        session->stopQR();
    } else if (button == ui->btnQR) {
        session->startQR();
        ui->stackedWidget->setCurrentWidget(ui->pageQR);
    } else if (button == ui->btnOrg) {
        ui->stackedWidget->setCurrentWidget(ui->pageOrg);
        session->stopQR();
    }
}

void LoginWidget::onLoginClicked()
{
    const QString account = ui->lineEditPhone->text();
    const QString password = ui->lineEditPwd->text();
    qApp->setProperty(ZuAppProperty::kUserNamePhone, account);
    qApp->setProperty(ZuAppProperty::kPassword, password);
    if (password.size() < 6 || password.size() > 16) {
        m_toast->showMessage(tr("Account password error"), 0, this);
        return;
    }
    m_loading->startLoading();
    m_loading->raise();
    m_loading->show();
    ui->btnLogin->setEnabled(false);
    HttpSession::getInstance()->login(account, password);
}

void LoginWidget::endWaiting()
{
    m_loading->stopLoading();
    m_loading->hide();
    ui->btnLogin->setEnabled(true);
}

void LoginWidget::showWindowIfHidden()
{
    if (m_loginMain && !m_loginMain->isVisible())
        m_loginMain->show();
}

void LoginWidget::onLoginResult(bool result, const QString &err, bool isOrgan, bool isPopWidget)
{
    endWaiting();
    HttpSession *session = HttpSession::getInstance();
    if (result) {
        const QString remember = ui->checkBox->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
        emit loginFinished(session->m_username, session->m_password, remember, session->m_user.localAvatarPath,
                           isOrgan);
        return;
    }
    showWindowIfHidden();
    if (session->m_loginErrorType == 1) {
        ui->labelPhoneErr->setText(err);
    } else if (!isPopWidget) {
        m_toast->showMessage(err, 0, this);
    } else if (session->m_loginErrorType == 2) {
        LoginAskDlg dialog;
        dialog.setWindowTitle(QString());
        dialog.setInfo(tr("Please log in to the Zevad uze platform"), platformAddress(), tr("I known"), QString());
        dialog.setFixedSize(380, 241);
        dialog.setModal(true);
        dialog.exec();
    }
}

void LoginWidget::onNetworkError()
{
    if (m_loading->isVisible())
        endWaiting();
    showWindowIfHidden();
    m_toast->showMessage(tr("Network exception, please check the network settings"), 0, this);
}
