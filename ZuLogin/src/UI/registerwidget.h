#pragma once
// The login window's registration page: phone and text-message code, then password twice and consent.
// GUI thread only.
#include "accountsteppage.h"

namespace Ui {
class RegisterWidget;
}

class RegisterWidget : public AccountStepPage
{
    Q_OBJECT
public:
    explicit RegisterWidget(QWidget *parent = nullptr);
    ~RegisterWidget() override;

protected:
    QString passwordProblem(const QString &password) const override;

private:
    Ui::RegisterWidget *ui;
};
