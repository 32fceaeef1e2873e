/*
 * Hands a form's widgets to AccountStepPage, and replaces the base class's password rule with its
 * own when the service property is 1.
 */
#include "registerwidget.h"
#include "ui_registerwidget.h"

#include "zuappproperties.h"

#include <QApplication>
#include <QRegularExpressionValidator>

RegisterWidget::RegisterWidget(QWidget *parent)
    : AccountStepPage(HttpSession::Register, parent)
    , ui(new Ui::RegisterWidget)
{
    ui->setupUi(this);
    // setupUi has to run first, because it creates the widgets passed here.
    bind({ ui->stackedWidget, ui->regislineEdit, ui->regisCodelineEdit, ui->verCodeBtn, ui->resnextBtn,
             ui->settinglineEdit, ui->settingAgainlineEdit, ui->resBtn, ui->regisMsglabel1, ui->regisMsglabel2,
             ui->passMsgLabel1, ui->passMsgLabel2, ui->checkBox },
        tr("Register successfully"));
    connect(ui->btnLogin, &QPushButton::clicked, this, [this] { emit jumpPage(0); });
}

RegisterWidget::~RegisterWidget() { delete ui; }

// Under the device service the platform takes 6 to 16 letters and digits, neither digits nor letters only.
QString RegisterWidget::passwordProblem(const QString &password) const
{
    if (qApp->property(ZuAppProperty::kZuService).toInt() != 1)
        return AccountStepPage::passwordProblem(password);
    // The two lookaheads refuse texts of one kind: "abc123" passes, while "123456", "abcdef" and
    // the too short "ab12" do not.
    QRegularExpressionValidator rule(
        QRegularExpression(QStringLiteral("^(?![0-9]+$)(?![a-zA-Z]+$)[0-9A-Za-z]{6,16}$")));
    QString text = password;
    int position = 0;
    // A validator answers Intermediate for a text that could still grow into a match, so only
    // Acceptable counts. An empty result means no problem.
    if (rule.validate(text, position) == QValidator::Acceptable)
        return QString();
    return tr("6-16 characters, supporting only letters and numbers");
}
