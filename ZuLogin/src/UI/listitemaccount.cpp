/*
 * Builds a saved-account row from its form, puts a head picture made in code at its front, and
 * keeps the full account on the delete button, from where LoginMain reads it back.
 */
#include "listitemaccount.h"
#include "ui_listitemaccount.h"

#include "clfheadbutton.h"

ListItemAccount::ListItemAccount(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ListItemAccount)
{
    ui->setupUi(this);
    ui->tlAvatar->hide();
    m_head = new CLfHeadButton;
    m_head->setFixedSize(50, 50);
    m_head->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    m_head->setPixmapSize(50);
    m_head->setPixmap(QStringLiteral(":/ZuLogin/res/icon/default_head.png"));
    m_head->setIsDrawBorder(false);
    // Inserting the head into the layout also gives it a parent, so the row deletes it.
    ui->horizontalLayout->insertWidget(0, m_head);
}

ListItemAccount::~ListItemAccount() { delete ui; }

void ListItemAccount::setAccount(const QString &displayText, const QString &account)
{
    ui->tlAccount->setText(displayText);
    ui->btnDel->setObjectName(account);
}

void ListItemAccount::setHeadImage(const QString &path) { m_head->setPixmap(path); }

void ListItemAccount::setDeleteVisible(bool visible) { ui->btnDel->setVisible(visible); }

QPushButton *ListItemAccount::deleteButton() const { return ui->btnDel; }
