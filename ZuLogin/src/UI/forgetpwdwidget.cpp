#include "forgetpwdwidget.h"
#include "ui_forgetpwdwidget.h"

#include "ctimerbutton.h"

#include <QRegularExpressionValidator>

ForgetPwdWidget::ForgetPwdWidget(QWidget *parent)
    : AccountStepPage(HttpSession::ForgetPassword, parent)
    , ui(new Ui::ForgetPwdWidget)
{
    ui->setupUi(this);
    ui->regislineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), this));
    ui->regislineEdit->setMaxLength(11);
    bind({ ui->stackedWidget, ui->regislineEdit, ui->regisCodelineEdit, ui->verCodeBtn, ui->resnextBtn,
             ui->settinglineEdit, ui->settingAgainlineEdit, ui->resBtn, ui->regisMsglabel1, ui->regisMsglabel2,
             ui->passMsgLabel1, ui->passMsgLabel2, nullptr },
        tr("Password changed successfully"));
    connect(ui->loginBtn, &QPushButton::clicked, this, [this] { emit jumpPage(0); });
    connect(ui->loginBtn2, &QPushButton::clicked, this, [this] { emit jumpPage(0); });
    // Any failed request of the client frees the code button, whichever page sent it.
    connect(HttpSession::getInstance(), &HttpSession::sigNetworkError, this, [this] {
        ui->verCodeBtn->stop();
        ui->verCodeBtn->setEnabled(true);
    });
}

ForgetPwdWidget::~ForgetPwdWidget() { delete ui; }

void ForgetPwdWidget::resetUI()
{
    AccountStepPage::resetUI();
    ui->titlelabel->setText(tr("Forget Password"));
    // The link back to the sign-in keeps its text whole in the style sheet's 16 px font, in every language.
    ui->loginBtn->ensurePolished();
    ui->loginBtn->setFixedWidth(qMax(50, ui->loginBtn->fontMetrics().horizontalAdvance(ui->loginBtn->text()) + 6));
}

void ForgetPwdWidget::onCodeRequestFailed() { ui->verCodeBtn->stop(); }

void ForgetPwdWidget::onStepTwo() { ui->titlelabel->setText(tr("Set Password")); }
