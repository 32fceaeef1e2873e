#pragma once
// Small modal notice: a message, a web address the user can open, up to two buttons.
#include <QDialog>

class ZuBorderShadow;
namespace Ui {
class LoginAskDlg;
}

class LoginAskDlg : public QDialog
{
    Q_OBJECT
public:
    explicit LoginAskDlg(QWidget *parent = nullptr);
    ~LoginAskDlg() override;

    // Call once before exec(); an empty button text hides that button.
    void setInfo(const QString &message, const QString &address, const QString &okText, const QString &cancelText);

private slots:
    void on_addressBtn_clicked();

private:
    Ui::LoginAskDlg *ui;
    ZuBorderShadow *m_shadow;
};
