/*
 * Fills the notice through one of two setInfo forms, taking finished texts or translatable
 * sources. Both first go through setUp, which sets the window flags, the address and what the
 * buttons answer. The caller then runs exec(): OK and the address end it accepted, Cancel
 * rejected.
 */
#include "loginaskdlg.h"
#include "ui_loginaskdlg.h"

#include "zubordershadow.h"
#include "zusourcetext.h"
#include "zuuihelper.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

LoginAskDlg::LoginAskDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::LoginAskDlg)
    , m_shadow(new ZuBorderShadow(this))
{
    ZuUIHelper::keepCentredOn(this);
    ui->setupUi(this);
    ZuSourceText::set(ui->label_3, "LoginAskDlg", QT_TRANSLATE_NOOP("LoginAskDlg", "网址:"));
    ZuSourceText::set(ui->okBtn, "LoginAskDlg", QT_TRANSLATE_NOOP("LoginAskDlg", "确定"));
    ZuSourceText::set(ui->cancelBtn, "LoginAskDlg", QT_TRANSLATE_NOOP("LoginAskDlg", "取消"));
    m_shadow->setRoundRadius(4);
    m_shadow->bind(this);
}

LoginAskDlg::~LoginAskDlg() { delete ui; }

void LoginAskDlg::setUp(const QString &address)
{
    setWindowModality(Qt::ApplicationModal);
    // setWindowFlags hides a window that is already showing, so setUp belongs before exec().
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->addressBtn->setText(address);
    connect(ui->okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void LoginAskDlg::setInfo(const QString &message, const QString &address, const QString &okText,
                          const QString &cancelText)
{
    setUp(address);
    ZuSourceText::fixed(ui->label, message);
    ui->okBtn->setVisible(!okText.isEmpty());
    ZuSourceText::fixed(ui->okBtn, okText);
    ui->cancelBtn->setVisible(!cancelText.isEmpty());
    ZuSourceText::fixed(ui->cancelBtn, cancelText);
}

void LoginAskDlg::setInfo(const char *context, const char *message, const QString &address, const char *okText,
    const char *cancelText)
{
    setUp(address);
    ZuSourceText::set(ui->label, context, message);
    // One rule serves both buttons: with a source for OK and null for Cancel, OK shows and Cancel
    // is hidden, its text from the constructor replaced by an empty one.
    for (auto [button, source] : { std::pair(ui->okBtn, okText), std::pair(ui->cancelBtn, cancelText) }) {
        button->setVisible(source != nullptr);
        if (source)
            ZuSourceText::set(button, context, source);
        else
            ZuSourceText::fixed(button, QString());
    }
}

// setupUi connects this slot by its name, so renaming it would cut the connection without a
// compile error.
void LoginAskDlg::on_addressBtn_clicked()
{
    QDesktopServices::openUrl(QUrl(ui->addressBtn->text()));
    accept();
}
