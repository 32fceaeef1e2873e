#pragma once
// The login page's wait indicator: seven white dots of growing size turning 40 degrees every 100 ms on a
// dark rounded square, 167 x 167. Kept apart from the widget library's spinner of the same name.
#include <QTimer>
#include <QWidget>

class ZuLoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuLoadingWidget(QWidget *parent = nullptr);
    ~ZuLoadingWidget() override;

    void startLoading(); // starts turning and centres the widget in its parent; showing is the caller's
    void stopLoading();  // freezes at the current angle, stays visible
    int angle() const { return m_angle; }
    bool isLoading() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    int m_orbit = 30;
};
