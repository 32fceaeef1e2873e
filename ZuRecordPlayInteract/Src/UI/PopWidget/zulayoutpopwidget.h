#pragma once
// The device tool bar's pop-up of the device's four picture layouts; type n is the button with id n - 1.
// GUI thread; created once by the tool bar.
#include "zupopupwidget.h"

class QButtonGroup;

class ZuLayoutPopWidget : public ZuPopupWidget
{
    Q_OBJECT
public:
    explicit ZuLayoutPopWidget(QWidget *parent = nullptr);
    ~ZuLayoutPopWidget() override;

    void setLayoutCheck(int n); // mirrors the device's layout, without a signal

signals:
    void sigLayoutCheck(int nType);

public slots:
    void onButtonToggled(int id, bool checked);

private:
    QButtonGroup *m_group = nullptr;
};
