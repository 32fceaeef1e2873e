#pragma once
// The login window: saved accounts or the banner on the left, the login page on the right. Its one
// outcome is loginResult; a successful sign-in is saved to account.ini and published as the application
// properties "username" and "password". GUI thread only.
#include <QDialog>

class BannerWidget;
class LoginWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
namespace Ui {
class LoginMain;
}

class LoginMain : public QDialog
{
    Q_OBJECT
public:
    explicit LoginMain(QWidget *parent = nullptr);
    ~LoginMain() override;

    void resetUI();
    LoginWidget *loginWidget() const { return m_loginWidget; }
    BannerWidget *banner() const { return m_banner; }

signals:
    void loginResult(bool success);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void initConnect();
    void loadConfig();
    void clearList();
    void changeAccount(int index);
    void deleteAccount(int index);
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onLoginFinished(const QString &account, const QString &pwd, const QString &remeber,
                         const QString &strImagePath, bool isOrgan);

    BannerWidget *m_banner = nullptr;
    LoginWidget *m_loginWidget = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_settingBtn = nullptr;
    QToolButton *m_titleBtn = nullptr;
    QPushButton *m_updateBtn = nullptr;
    Ui::LoginMain *ui;
};
