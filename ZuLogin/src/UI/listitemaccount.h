#pragma once
// One row of the login window's saved-account list: head picture, masked account, delete button whose
// object name is the full account.
#include <QWidget>

class CLfHeadButton;
class QPushButton;
namespace Ui {
class ListItemAccount;
}

class ListItemAccount : public QWidget
{
    Q_OBJECT
public:
    explicit ListItemAccount(QWidget *parent = nullptr);
    ~ListItemAccount() override;

    void setAccount(const QString &displayText, const QString &account);
    void setHeadImage(const QString &path);
    void setDeleteVisible(bool visible);
    QPushButton *deleteButton() const;
    CLfHeadButton *headButton() const { return m_head; }

private:
    Ui::ListItemAccount *ui;
    CLfHeadButton *m_head = nullptr;
};
