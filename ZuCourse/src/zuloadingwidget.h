#pragma once
// The course pages' busy indicator: a ring of seven growing white dots on a dark rounded square that
// turns 40 degrees every 100 ms. It never shows or hides itself; start centres it in its parent.
#include <QTimer>
#include <QWidget>

#include <memory>

class ZuLoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuLoadingWidget(QWidget *parent = nullptr);
    ~ZuLoadingWidget() override;

    void start();
    void stop(); // the angle stays where it is

    int angle() const { return m_angle; }
    bool isRunning() const { return m_timer->isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();

    std::unique_ptr<QTimer> m_timer;
    int m_angle = 0;
    int m_orbit = 30;
};
