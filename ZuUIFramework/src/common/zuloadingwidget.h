#pragma once
// Drawn spinner: seven white dots of growing size turning on a dark rounded square.
#include <QTimer>
#include <QWidget>

class ZuLoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuLoadingWidget(QWidget *parent = nullptr);
    ~ZuLoadingWidget() override;

    // Starts turning (40 degrees every 100 ms) and centres the spinner in its parent.
    void start();
    void setBackgroundOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_stepTimer;
    int m_angle = 0;
    int m_ringRadius = 30; // in a 100 x 100 drawing space
    double m_backgroundOpacity = 0.7;
};
