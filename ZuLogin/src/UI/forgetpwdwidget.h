#pragma once
// The login window's forgotten-password page: registered phone and text-message code, then the new
// password twice. GUI thread only.
#include "accountsteppage.h"

namespace Ui {
class ForgetPwdWidget;
}

class ForgetPwdWidget : public AccountStepPage
{
    Q_OBJECT
public:
    explicit ForgetPwdWidget(QWidget *parent = nullptr);
    ~ForgetPwdWidget() override;

    void resetUI() override;

protected:
    void onCodeRequestFailed() override;
    void onStepTwo() override;

private:
    Ui::ForgetPwdWidget *ui;
};
