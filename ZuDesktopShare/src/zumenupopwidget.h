#pragma once
// The stop bar's sound pop-up: one check box "Share computer sound at the same time" on a dark pill that
// turns blue while checked. GUI thread.
#include "zupopupwidget.h"

class ZuCheckButton;

class ZuMenuPopWidget : public ZuPopupWidget
{
    Q_OBJECT
public:
    explicit ZuMenuPopWidget(QWidget *parent = nullptr);
    ~ZuMenuPopWidget() override;
    void setChecked(bool checked);
    ZuCheckButton *checkButton() const { return m_checkButton; }

signals:
    void sigShareSound(bool bShare);

private:
    ZuCheckButton *m_checkButton = nullptr;
};
