#pragma once
// Drawn spinner: seven white dots of growing size turning on a dark rounded square. The room window, the
// login page and the course pages all use this one.
#include "zuuiframework_global.h"

#include <QTimer>
#include <QWidget>

class ZUUIFRAMEWORK_EXPORT ZuLoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuLoadingWidget(QWidget *parent = nullptr);
    ~ZuLoadingWidget() override;

    // Starts turning (40 degrees every 100 ms) and centres the spinner in its parent, or puts it at
    // (0, 0) without one. Showing and raising it is the caller's.
    void start();
    // Freezes it at its current angle; it stays visible.
    void stop();
    // The login page's names of the same two steps.
    void startLoading() { start(); }
    void stopLoading() { stop(); }

    int angle() const { return m_angle; }
    bool isRunning() const { return m_stepTimer.isActive(); }
    bool isLoading() const { return isRunning(); }
    void setBackgroundOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_stepTimer;
    int m_angle = 0;
    int m_ringRadius = 30; // in a 100 x 100 drawing space
    double m_backgroundOpacity = 0.7;
};
