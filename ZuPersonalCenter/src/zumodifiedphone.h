#pragma once
// The phone change dialog: step 1 (current number and login password) and step 2 (new number and SMS
// code) in one frame. It never closes itself: its opener ends it on signalModMobile (the platform's new
// number) or signalClose (close button, or Cancel in step 2). GUI thread.
#include <QDialog>

class QPushButton;
class QStackedWidget;
class ZuBorderShadow;
class ZuModifiedPhone1;
class ZuModifiedPhone2;

class ZuModifiedPhone : public QDialog
{
    Q_OBJECT
public:
    explicit ZuModifiedPhone(QWidget *parent = nullptr);
    ~ZuModifiedPhone() override;

signals:
    void signalModMobile(QString mobile);
    void signalClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUI();
    void initConnect();

    ZuBorderShadow *m_shadow = nullptr;
    QPushButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QStackedWidget *m_stack = nullptr;
    ZuModifiedPhone1 *m_step1 = nullptr;
    ZuModifiedPhone2 *m_step2 = nullptr;
};
