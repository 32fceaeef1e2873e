/*
 * Drives the login page's three ways in: password, QR code and organisation. Requests go to the
 * shared HttpSession and come back as its signals; a success leaves as loginFinished, a failure as
 * an error line, toast or notice. The organisation way is longer: a web window signs the user in,
 * the bridge object delivers a ticket, validateTgt has the server confirm it, and only then does
 * organLogin run. The device id kept in the settings links the first and last of these steps.
 */
#include "loginwidget.h"
#include "ui_loginwidget.h"

#include "coption.h"
#include "httpsession.h"
#include "loginaskdlg.h"
#include "loginmain.h"
#include "toast.h"
#include "zuappproperties.h"
#include "loginpaths.h"
#include "zuhallmaincontrol.h"
#include "zuimagebutton.h"
#include "zuloadingwidget.h"
#include "zuorganizelogincallback.h"
#include "zuorganizeloginwdiget.h"
#include "zuqrcodewriter.h"
#include "zujson.h"
#include "zuhttplimit.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QUuid>
#include <QVBoxLayout>

namespace {
// The platform's web address shown by the notice of a refused organisation sign-in.
QString platformAddress()
{
    return COption(getSettingFile(QString()))
        .getOption(QStringLiteral("system"), QStringLiteral("platformUrl"), QStringLiteral("https://www.zevaduze.com"))
        .toString();
}

QVariant loginSetting(const QString &key, const QVariant &defaultValue = QVariant())
{
    return COption(getSettingFile(QString())).getOption(QStringLiteral("login"), key, defaultValue);
}

void setLoginSetting(const QString &key, const QVariant &value)
{
    COption(getSettingFile(QString())).setOption(QStringLiteral("login"), key, value);
}

QString oauthServer()
{
    return loginSetting(QLatin1String(ZuLoginPath::kOAuthServerSetting), QLatin1String(ZuLoginPath::kDefaultOAuthServer))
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
    // The session does not belong to this page, so its polling has to be stopped here. The toast
    // and the sign-on window were made without a parent and would not go with the page; if no
    // sign-on window exists, deleting null does nothing.
    HttpSession::getInstance()->stopQR();
    delete m_toast;
    delete m_organPage.data();
    delete ui;
}

// Changed text runs the textChanged handlers, which update the login button and clear the error
// lines.
void LoginWidget::setLoginInfo(const QString &account, const QString &password, bool remember)
{
    ui->lineEditPhone->setText(account);
    ui->lineEditPwd->setText(password);
    ui->checkBox->setChecked(remember);
}

ZuOrganizeLoginWdiget *LoginWidget::organizePage() const { return m_organPage.data(); }

void LoginWidget::setLoginMain(LoginMain *loginMain) { m_loginMain = loginMain; }

void LoginWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form's texts again; the error lines and a failed code's id keep what they show.
        const QString phoneError = ui->labelPhoneErr->text();
        const QString passwordError = ui->labelPwdErr->text();
        const QString codeLine = ui->label_3->text();
        ui->retranslateUi(this);
        ui->labelPhoneErr->setText(phoneError);
        ui->labelPwdErr->setText(passwordError);
        // A visible mask means the line shows the text of a failed code request, which is kept;
        // otherwise it is the standing hint, translated again here.
        ui->label_3->setText(m_qrMask->isVisible() ? codeLine : tr("Use Zu Remote Interactive APP Login"));
        // This entry was added in code, so retranslateUi does not know it.
        ui->cbOrg->setItemText(0, tr("Merovan Edu Cloud"));
    }
    QWidget::changeEvent(event);
}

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
    // An unset property reads as 0 and leaves the button visible.
    if (qApp->property(ZuAppProperty::kZuService).toInt() == 1)
        ui->btnForgetPwd->hide();
    initQrPanel();
    initOrganisationPage();
}

void LoginWidget::initQrPanel()
{
    m_qrMask = new QWidget;
    m_qrMask->setObjectName(QStringLiteral("qrMask"));
    m_qrMask->setAttribute(Qt::WA_StyledBackground);
    m_qrMask->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.6);"));
    auto *maskLayout = new QVBoxLayout(m_qrMask);
    m_refreshBtn = new ZuImageButton(QStringLiteral(":/ZuLogin/refresh"));
    m_refreshBtn->setObjectName(QStringLiteral("btnQrRefresh"));
    maskLayout->addWidget(m_refreshBtn, 0, Qt::AlignCenter);
    // A layout without margins inside the code label makes the mask cover the whole code and
    // follow its size. The mask stays hidden until a code request fails.
    auto *cover = new QVBoxLayout(ui->labelQR);
    cover->setContentsMargins(0, 0, 0, 0);
    cover->setSpacing(0);
    cover->addWidget(m_qrMask);
    m_qrMask->hide();
}

// The organisation list and the bridge object; the sign-on window itself is made when first needed.
void LoginWidget::initOrganisationPage()
{
    ui->cbOrg->addItem(QIcon(), tr("Merovan Edu Cloud"));
    m_organCallback = new ZuOrganizeLoginCallBack(this);
    connect(m_organCallback, &ZuOrganizeLoginCallBack::sig_loginSuccess, this, &LoginWidget::onOrganizeLoginSuccess);
}

void LoginWidget::initConnect()
{
    HttpSession *session = HttpSession::getInstance();
    connect(ui->btnForgetPwd, &QPushButton::clicked, this, [this] { emit jumpPage(2); });
    connect(ui->widgetRegister, &ZuBaseStyleWidget::mouseClickSignal, this, [this] { emit jumpPage(1); });
    connect(ui->btnRegister, &QPushButton::clicked, this, [this] { emit jumpPage(1); });
    connect(ui->btnRegister2, &QPushButton::clicked, this, [this] { emit jumpPage(1); });
    // Tabs switch on press, not on click.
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
    // setChecked alone emits no pressed signal, so the page switch is called by hand.
    connect(ui->btnOrgLogin2, &QPushButton::clicked, this, [this] {
        onTabPressed(ui->btnOrg);
        ui->btnOrg->setChecked(true);
    });
    connect(ui->btnOrgLogin2Icon, &QPushButton::clicked, ui->btnOrgLogin2, &QPushButton::clicked);
    connect(session, &HttpSession::loginQRRs, this, &LoginWidget::onLoginQRRs);
    connect(m_refreshBtn, &QPushButton::clicked, this, &LoginWidget::onRefreshClicked);
    connect(ui->btnGoto, &QPushButton::clicked, this, &LoginWidget::gotoOrganizeLogin);
}

void LoginWidget::updateLoginButton()
{
    ui->btnLogin->setEnabled(!ui->lineEditPhone->text().isEmpty() && !ui->lineEditPwd->text().isEmpty());
}

// Clears both flags first, because LoginMain saves an account only when neither is 1. Then it
// shows the tab's page and ties polling to it: the QR tab starts it, the account and organisation
// tabs stop it.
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
    // Checked before the request: a password of 5 characters gets the toast and nothing is sent.
    // The upper bound matches the field's maximum length.
    if (password.size() < 6 || password.size() > 16) {
        m_toast->showMessage("LoginWidget", QT_TR_NOOP("Account password error"), 0, this);
        return;
    }
    m_loading->startLoading();
    m_loading->raise();
    m_loading->show();
    // Guards against a second request while the first runs; endWaiting enables the button again.
    ui->btnLogin->setEnabled(false);
    HttpSession::getInstance()->login(account, password);
}

void LoginWidget::endWaiting()
{
    m_loading->stopLoading();
    m_loading->hide();
    ui->btnLogin->setEnabled(true);
}

// A failure can arrive while the login window is hidden, and its message needs the window to be
// seen. Before setLoginMain is called this does nothing.
void LoginWidget::showWindowIfHidden()
{
    if (m_loginMain && !m_loginMain->isVisible())
        m_loginMain->show();
}

// Success passes on the name and password held by the session, not the text of the fields. A
// failure of type 1 goes under the phone field, whatever isPopWidget says. Otherwise isPopWidget
// chooses: false gives a toast, true gives the notice for type 2 and no message for other types.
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
        ZuUIHelper::keepCentredOn(&dialog, this); // over the login window, though it is no child of it
        dialog.setWindowTitle(QString());
        // The texts are passed as sources, so the context named here must be the class in which
        // QT_TR_NOOP marks them. The null at the end leaves a single button.
        dialog.setInfo("LoginWidget", QT_TR_NOOP("Please log in to the Zevad uze platform"), platformAddress(),
            QT_TR_NOOP("I known"), nullptr);
        dialog.setFixedSize(380, 241);
        dialog.setModal(true);
        dialog.exec();
    }
}

// The shared session also reports failed requests of other pages here. endWaiting runs only during
// a visible wait, since it enables the login button without looking at the fields.
void LoginWidget::onNetworkError()
{
    if (m_loading->isVisible())
        endWaiting();
    showWindowIfHidden();
    m_toast->showMessage("LoginWidget", QT_TR_NOOP("Network exception, please check the network settings"), 0, this);
}

// --- QR-code panel -------------------------------------------------------------------------------

void LoginWidget::onLoginQRRs(bool result, const QString &id)
{
    if (!result) {
        m_qrMask->show();
        ui->label_3->setText(id);
        return;
    }
    const QImage code = ZuQRCodeWriter::makeQRcode(id, ui->labelQR->size(), QColor(QStringLiteral("#000000")));
    ui->labelQR->setPixmap(QPixmap::fromImage(code));
    // After an earlier failure, label_3 still holds its text and needs the hint back.
    if (m_qrMask->isVisible()) {
        m_qrMask->hide();
        ui->label_3->setText(tr("Use Zu Remote Interactive APP Login"));
    }
}

void LoginWidget::onRefreshClicked()
{
    // Clears the failure before asking again; if the new request fails too, onLoginQRRs brings the
    // mask back.
    m_qrMask->hide();
    ui->label_3->setText(tr("Use Zu Remote Interactive APP Login"));
    HttpSession::getInstance()->startQR();
}

// --- organisation sign-in --------------------------------------------------------------------------

void LoginWidget::gotoOrganizeLogin()
{
    // The device id is a random UUID, made once and then kept in the settings.
    // onOrganizeLoginSuccess reads it back, so the key must be spelled the same in both places.
    const QString key = QStringLiteral("tolvashDeviceId");
    if (loginSetting(key).toString().isEmpty())
        setLoginSetting(key, QUuid::createUuid().toString(QUuid::WithoutBraces));
    openOrganizeLogin(loginSetting(key).toString());
}

void LoginWidget::openOrganizeLogin(const QString &deviceId)
{
    if (!m_organCallback) {
        m_organCallback = new ZuOrganizeLoginCallBack(this);
        connect(m_organCallback, &ZuOrganizeLoginCallBack::sig_loginSuccess, this,
                &LoginWidget::onOrganizeLoginSuccess);
    }
    const QString server = oauthServer();
    if (!m_organPage) {
        m_organPage = new ZuOrganizeLoginWdiget;
        m_organPage->addInvokeMethod(QStringLiteral("oauthCall"), m_organCallback);
        // A closed window clears the pointer, so the next sign-in makes a new one; until then the
        // open window is reused.
        connect(m_organPage, &ZuOrganizeLoginWdiget::sigWebWidgetClose, this, [this] { m_organPage = nullptr; });
    }
    // Set at each opening, also for a reused window, because the server comes from the settings
    // and may have changed. The address below is built from the same value, so the two agree.
    m_organPage->setSignOnServer(QUrl(server));
    QUrl url(server + QLatin1String(ZuLoginPath::kOAuthLogin));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceId"), deviceId);
    query.addQueryItem(QStringLiteral("themeType"), QStringLiteral("2"));
    url.setQuery(query);
    m_organPage->navigateToUrl(url.toString(QUrl::FullyEncoded));
    m_organPage->show();
}

// The ticket is checked together with the device id that was sent when the sign-on page was
// opened, so without a stored id the sign-in stops with a tip.
void LoginWidget::onOrganizeLoginSuccess(const QString &loginName, const QString &tgt)
{
    const QString deviceId = loginSetting(QStringLiteral("tolvashDeviceId")).toString();
    if (deviceId.isEmpty()) {
        ZuHallMainControl::getInstance()->showHallTooltip(QStringLiteral("Error:deviceId authFailed."), this, false, 3000);
        return;
    }
    // The ticket is a credential for the sign-on server alone: it is passed on, never stored.
    setLoginSetting(QStringLiteral("loginName"), loginName);
    validateTgt(tgt, deviceId);
}

// Asks the sign-on server to confirm the ticket and returns at once; the answer is handled in the
// lambda below. Code "1" with a non-empty user id leads on to organLogin.
void LoginWidget::validateTgt(const QString &tgt, const QString &deviceId)
{
    QUrl url(oauthServer() + QLatin1String(ZuLoginPath::kOAuthValidateTgt));
    // Percent-encoded values: a ticket holding "&" or "=" must stay one value.
    const QString appKey =
        loginSetting(QLatin1String(ZuLoginPath::kOAuthAppKeySetting), QLatin1String(ZuLoginPath::kDefaultOAuthAppKey))
            .toString();
    QUrlQuery query;
    // QUrlQuery expects its input already encoded: a ticket a&b=c is added as a%26b%3Dc.
    const auto add = [&query](const char *key, const QString &value) {
        query.addQueryItem(QLatin1String(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("appkey", appKey);
    add("tgt", tgt);
    add("client", QStringLiteral("pc"));
    add("deviceId", deviceId);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ZuHttpLimit::prepare(request);
    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = ZuHttpLimit::guard(manager->get(request), ZuHttpLimit::kJsonReply);
    // With this as context, the handler is dropped if the page is destroyed first; the manager
    // then goes as the page's child.
    connect(reply, &QNetworkReply::finished, this, [this, reply, manager] {
        const QJsonObject root = ZuJson::parse(reply->readAll()).object();
        // The reply is still emitting finished while this runs, so it must not be deleted
        // directly.
        reply->deleteLater();
        manager->deleteLater();
        // "code" must be the string "1": a number reads as empty, and so as 0.
        const int code = root.value(QLatin1String("code")).toString().toInt();
        const QString data = root.value(QLatin1String("data")).toString();
        // A failed request has no branch of its own: a reply without these fields reads as code 0
        // with empty data and ends here.
        if (code != 1 || data.isEmpty()) {
            ZuHallMainControl::getInstance()->showHallTooltip(QStringLiteral("Error:tgt authFailed."), this, false, 3000);
            return;
        }
        setLoginSetting(QStringLiteral("userId"), data);
        // The user may have closed the sign-on window during the request, which set the pointer to
        // null.
        if (m_organPage)
            m_organPage->closePage();
        HttpSession::getInstance()->organLogin(1);
    });
}
