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
    // Sources (literals) translated in context, following the language while it shows; a null button source
    // hides that button. The address is shown as it is.
    void setInfo(const char *context, const char *message, const QString &address, const char *okText,
        const char *cancelText);

private slots:
    void on_addressBtn_clicked();

private:
    void setUp(const QString &address);

    Ui::LoginAskDlg *ui;
    ZuBorderShadow *m_shadow;
};
