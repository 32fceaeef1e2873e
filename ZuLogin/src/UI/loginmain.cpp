/*
 * Runs the login window as two stacks: saved accounts or banner on the left, login, register or
 * forgotten-password page on the right. loadConfig fills the list from AccountConfig, whose lists
 * share one index per account, and choosing or deleting a row goes through changeAccount, which
 * copies an account into the login form. A row finds its account by the name on its delete button,
 * not by position. A finished sign-in arrives from LoginWidget in onLoginFinished and leaves as
 * loginResult(true); closing the window or changing the settings gives loginResult(false).
 */
#include "loginmain.h"
#include "ui_loginmain.h"

#include "accountconfig.h"
#include "bannerwidget.h"
#include "forgetpwdwidget.h"
#include "httpsession.h"
#include "listitemaccount.h"
#include "loginwidget.h"
#include "ncframelesshelper.h"
#include "privatesettingdlg.h"
#include "registerwidget.h"
#include "updatecontextdlg.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScroller>
#include <QTimer>
#include <QToolButton>

namespace {
// abcdefghijk -> abc*****hijk; shorter accounts lose the parts they lack.
QString maskedAccount(const QString &account) { return account.left(3) + QStringLiteral("*****") + account.mid(7, 4); }
} // namespace

LoginMain::LoginMain(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::LoginMain)
{
    ui->setupUi(this);
    // initUI comes first because initConnect uses m_loginWidget and loadConfig uses both it and
    // m_banner.
    initUI();
    initConnect();
    loadConfig();
}

LoginMain::~LoginMain()
{
    // clearList reaches the rows through ui->listWidget, so it must run before ui is deleted.
    clearList();
    delete ui;
}

void LoginMain::initUI()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto *shadow = new ZuBorderShadow(this);
    shadow->setRoundRadius(4);
    shadow->bind(this);
    auto *frameless = new NcFramelessHelper(this);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(false);
    frameless->activateOn(this);
    ui->listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(ui->listWidget, QScroller::TouchGesture);

    m_banner = new BannerWidget(this);
    m_banner->setFixedSize(ui->stackedWidget->size());
    ui->stackedWidget->addWidget(m_banner);
    m_banner->addImage(QStringLiteral(":/ZuLogin/res/banner/banner_%1.svg").arg(4));

    m_loginWidget = new LoginWidget(this);
    m_loginWidget->setLoginMain(this);
    ui->stackedWidget_2->addWidget(m_loginWidget);

    m_closeBtn = new QPushButton(this);
    m_closeBtn->setFixedSize(18, 18);
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->setObjectName(QStringLiteral("loginCloseBtn"));
    // The button reports a result and leaves the window open; the receiver of loginResult decides
    // what becomes of it.
    connect(m_closeBtn, &QPushButton::clicked, this, [this] { emit loginResult(false); });
    m_settingBtn = new QPushButton(this);
    m_settingBtn->setFixedSize(18, 18);
    m_settingBtn->setCursor(Qt::PointingHandCursor);
    m_settingBtn->setObjectName(QStringLiteral("loginSetingBtn"));
    connect(m_settingBtn, &QPushButton::clicked, this, &LoginMain::runSettings);
    m_minBtn = new QPushButton(this);
    m_minBtn->setObjectName(QStringLiteral("loginMinBtn"));
    m_minBtn->setFixedSize(14, 14);
    m_minBtn->setCursor(Qt::PointingHandCursor);
    m_minBtn->hide();
    connect(m_minBtn, &QPushButton::clicked, this, &QWidget::showMinimized);
    m_updateBtn = new QPushButton(this);
    m_updateBtn->setCursor(Qt::PointingHandCursor);
    m_updateBtn->setFixedSize(20, 20);
    m_updateBtn->setStyleSheet(
        QStringLiteral("border:none;image:url(%1);padding:1px;").arg(QStringLiteral(":/ZuLogin/res/icon/update.svg")));
    m_titleBtn = new QToolButton(this);
    m_titleBtn->setText(tr("Remote Interaction"));
    m_titleBtn->setFixedSize(200, 28);
    m_titleBtn->setStyleSheet(QStringLiteral("border: none;font-size: 20px;color: #FFFFFF;text-align:left;"));
    m_titleBtn->setEnabled(false);
}

void LoginMain::initConnect()
{
    connect(ZuMainController::getInstance(), &ZuMainController::sigNeedUpgrade, this, [this](bool need) {
        if (!need)
            ZuHallMainControl::getInstance()->showHallTooltip(tr("The Latest Version"), this, false, 3000);
    });
    connect(m_loginWidget, &LoginWidget::jumpPage, this, &LoginMain::onJumpPage);
    connect(m_loginWidget, &LoginWidget::loginFinished, this, &LoginMain::onLoginFinished);
    connect(m_loginWidget, &LoginWidget::sigUpdateHeadImage, this, [](const QString &account, const QString &path) {
        AccountConfig::getInstance()->updateImagePath(account, path);
    });
    connect(ui->listWidget, &QListWidget::currentItemChanged, this, &LoginMain::onCurrentItemChanged);
}

// Serves jumps from the login page: 1 is the register page, 2 the forgotten-password page, and
// other numbers are ignored. A page is made at its first use and then kept, with resetUI run
// before each showing.
void LoginMain::onJumpPage(int page)
{
    if (page != 1 && page != 2)
        return;
    AccountStepPage *shown = page == 1 ? static_cast<AccountStepPage *>(m_registerWidget) : m_forgetPwdWidget;
    if (!shown) {
        if (page == 1)
            shown = m_registerWidget = new RegisterWidget(this);
        else
            shown = m_forgetPwdWidget = new ForgetPwdWidget(this);
        // Connected once, at creation. The slot takes no page number, so a jump out of either page
        // leads back to the login page.
        connect(shown, &AccountStepPage::jumpPage, this, &LoginMain::showLoginPage);
        ui->stackedWidget_2->addWidget(shown);
    }
    shown->resetUI();
    ui->stackedWidget_2->setCurrentWidget(shown);
    ui->stackedWidget->setCurrentWidget(m_banner);
}

void LoginMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_titleBtn)
        m_titleBtn->setText(tr("Remote Interaction"));
    QDialog::changeEvent(event);
}

void LoginMain::showLoginPage()
{
    ui->stackedWidget_2->setCurrentWidget(m_loginWidget);
    const bool accounts = !AccountConfig::getInstance()->m_accountList.isEmpty();
    ui->stackedWidget->setCurrentWidget(accounts ? ui->pageHistory : static_cast<QWidget *>(m_banner));
}

// A confirmed change takes effect at the next start: the login ends without a user after the tip.
void LoginMain::runSettings()
{
    PrivateSettingDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ZuHallMainControl::getInstance()->showHallTooltip(tr("If the configuration is successful, restart the client"),
                                                      this, false, 3000);
    // The delay equals the tip's 3000 ms, so the tip can be read before the login ends. The
    // property is set before the signal, so a receiver can tell changed settings from a plain
    // cancel.
    QTimer::singleShot(3000, this, [this] {
        qApp->setProperty(ZuAppProperty::kServerSettingsChanged, true);
        emit loginResult(false);
    });
}

void LoginMain::resetUI()
{
    loadConfig();
    // click() also emits pressed, the signal that LoginWidget's tab group listens to.
    if (auto *tab = m_loginWidget->findChild<QPushButton *>(QStringLiteral("btnAccount")))
        tab->click(); // account page, QR polling stopped
}

// Goes from the last row to the first so that the remaining indexes stay valid. takeItem hands the
// item to the caller, who must delete it.
void LoginMain::clearList()
{
    for (int row = ui->listWidget->count() - 1; row >= 0; --row) {
        QListWidgetItem *item = ui->listWidget->item(row);
        QWidget *rowWidget = ui->listWidget->itemWidget(item);
        ui->listWidget->removeItemWidget(item);
        delete rowWidget;
        delete ui->listWidget->takeItem(row);
    }
}

void LoginMain::loadConfig()
{
    {
        const QSignalBlocker blocker(ui->listWidget); // the form is filled once, below
        clearList();
    }
    AccountConfig *config = AccountConfig::getInstance();
    config->readConfig();
    const QStringList accounts = config->m_accountList;
    // Keeps setCurrentRow(0) from running onCurrentItemChanged; changeAccount(0) at the end does
    // its work.
    const QSignalBlocker blocker(ui->listWidget);
    for (int i = 0; i < accounts.size(); ++i) {
        auto *item = new QListWidgetItem(ui->listWidget);
        item->setSizeHint(QSize(342, 78));
        auto *row = new ListItemAccount(ui->listWidget);
        row->setAccount(maskedAccount(accounts.at(i)), accounts.at(i));
        // The picture list may be shorter than the account list or hold empty paths; such rows
        // keep the default head.
        if (i < config->m_imagePathList.size() && !config->m_imagePathList.at(i).isEmpty())
            row->setHeadImage(config->m_imagePathList.at(i));
        row->setDeleteVisible(i == 0);
        ui->listWidget->setItemWidget(item, row);
        QPushButton *del = row->deleteButton();
        // The index is looked up at the click instead of capturing i, because rows shift: of A, B
        // and C, deleting A moves C from 2 to 1. A name no longer listed gives -1, which
        // deleteAccount ignores.
        connect(del, &QPushButton::clicked, this, [this, del] {
            deleteAccount(AccountConfig::getInstance()->m_accountList.indexOf(del->objectName()));
        });
    }
    if (!accounts.isEmpty()) {
        ui->listWidget->setCurrentRow(0);
        ui->stackedWidget->setCurrentWidget(ui->pageHistory);
    } else {
        ui->stackedWidget->setCurrentWidget(m_banner);
    }
    changeAccount(0);
}

void LoginMain::changeAccount(int index)
{
    const AccountConfig *config = AccountConfig::getInstance();
    // The entry is text: exactly "true" ticks the box, anything else clears it.
    const QString remember = AccountConfig::entry(config->m_rememberList, index);
    m_loginWidget->setLoginInfo(AccountConfig::entry(config->m_accountList, index),
                                config->rememberedPassword(index), remember == QLatin1String("true"));
}

// Works in a fixed order: the form gets another account while the lists still hold their old
// indexes, then the row goes, then the saved entry.
void LoginMain::deleteAccount(int index)
{
    AccountConfig *config = AccountConfig::getInstance();
    if (index < 0 || index >= config->m_accountList.size())
        return;
    if (config->m_accountList.size() == 1) {
        m_loginWidget->setLoginInfo(QString(), QString(), false);
    } else {
        // Takes the next account, or the one before when the last is deleted: with three accounts,
        // deleting index 1 loads 2 and deleting 2 loads 1.
        const int n = index + 1 < config->m_accountList.size() ? index + 1 : index - 1;
        changeAccount(n);
    }
    QListWidgetItem *item = ui->listWidget->item(index);
    QWidget *rowWidget = ui->listWidget->itemWidget(item);
    ui->listWidget->removeItemWidget(item);
    rowWidget->deleteLater(); // its delete button's click is still being delivered
    // Taking the current row runs onCurrentItemChanged while the saved entry still exists; the
    // lookup there is by name, so the index it finds matches the lists as they are now.
    delete ui->listWidget->takeItem(index);
    config->deleteAccount(index);
    if (config->m_accountList.isEmpty())
        ui->stackedWidget->setCurrentWidget(m_banner);
}

// Moves the visible delete button to the chosen row and loads its account. Without a previous item
// the first row stands in, as loadConfig gave that one its button. Without a current item, as when
// the list runs empty, the form is left alone.
void LoginMain::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    QListWidgetItem *before = previous ? previous : ui->listWidget->item(0);
    if (auto *row = qobject_cast<ListItemAccount *>(ui->listWidget->itemWidget(before)))
        row->setDeleteVisible(false);
    auto *row = current ? qobject_cast<ListItemAccount *>(ui->listWidget->itemWidget(current)) : nullptr;
    if (!row)
        return;
    row->setDeleteVisible(true);
    changeAccount(AccountConfig::getInstance()->m_accountList.indexOf(row->deleteButton()->objectName()));
}

void LoginMain::onLoginFinished(const QString &account, const QString &pwd, const QString &remeber,
                                const QString &strImagePath, bool)
{
    // An unset property reads as 0, so the account is saved unless one of the flags is 1.
    // LoginWidget sets both to 0 when a tab is pressed.
    const bool save = qApp->property(ZuAppProperty::kZuIsOrgan).toInt() != 1
        && qApp->property(ZuAppProperty::kZuIsApp).toInt() != 1;
    // If the session's user has another name, saving is skipped but the login still succeeds.
    if (save && HttpSession::getInstance()->m_user.username == account)
        AccountConfig::getInstance()->writeConfig(account, pwd, remeber, strImagePath);
    qApp->setProperty(ZuAppProperty::kUsername, account);
    qApp->setProperty(ZuAppProperty::kPassword, pwd);
    emit loginResult(true);
}

void LoginMain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return; // the window is left only through a result
    QDialog::keyPressEvent(event);
}

// close() counts as a login without a user and emits loginResult(false); hide() emits nothing.
void LoginMain::closeEvent(QCloseEvent *event)
{
    emit loginResult(false);
    QDialog::closeEvent(event);
}

void LoginMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(100, this, [this] {
        auto *notes = new UpdateContextDlg(this);
        notes->initUI();
        notes->showContext();
        if (!notes->isVisible())
            notes->deleteLater(); // nothing to show: do not keep one hidden child per showing
    });
}

void LoginMain::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Places the buttons inwards from the right edge: at a width of 800, close is at x = 754,
    // settings at 720 and update at 680.
    m_closeBtn->move(width() - m_closeBtn->width() - 28, 24);
    m_settingBtn->move(m_closeBtn->x() - m_settingBtn->width() - 16, 24);
    m_titleBtn->move(10, 20);
    for (QWidget *w : { static_cast<QWidget *>(m_closeBtn), static_cast<QWidget *>(m_settingBtn),
                        static_cast<QWidget *>(m_titleBtn) }) {
        w->raise();
        w->show();
    }
    const QPoint settingCentre = m_settingBtn->geometry().center();
    // The settings button's centre lies at y = 32 and the update button is 20 high, so it goes to
    // y = 22.
    m_updateBtn->move(m_settingBtn->x() - 20 - m_updateBtn->width(), settingCentre.y() - m_updateBtn->height() / 2);
}
