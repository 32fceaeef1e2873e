#include "loginaskdlg.h"
#include "ui_loginaskdlg.h"

#include "zubordershadow.h"

#include <QDesktopServices>
#include <QUrl>

LoginAskDlg::LoginAskDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::LoginAskDlg)
    , m_shadow(new ZuBorderShadow(this))
{
    ui->setupUi(this);
    m_shadow->setRoundRadius(4);
    m_shadow->bind(this);
}

LoginAskDlg::~LoginAskDlg() { delete ui; }

void LoginAskDlg::setInfo(const QString &message, const QString &address, const QString &okText,
                          const QString &cancelText)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->label->setText(message);
    ui->addressBtn->setText(address);
    connect(ui->okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ui->okBtn->setVisible(!okText.isEmpty());
    ui->okBtn->setText(okText);
    ui->cancelBtn->setVisible(!cancelText.isEmpty());
    ui->cancelBtn->setText(cancelText);
}

void LoginAskDlg::on_addressBtn_clicked()
{
    QDesktopServices::openUrl(QUrl(ui->addressBtn->text()));
    accept();
}
