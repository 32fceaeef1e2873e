#pragma once
// Spinner that turns the library's loading picture in 30-degree steps every 100 ms.
#include "zuuiframework_global.h"

#include <QPixmap>
#include <QWidget>

class QTimer;

class ZUUIFRAMEWORK_EXPORT ZuLoadingUI : public QWidget
{
    Q_OBJECT
public:
    explicit ZuLoadingUI(QWidget *parent = nullptr);
    ~ZuLoadingUI() override;

    // Builds the indicator at the widget's current size and starts turning it.
    void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer *m_stepTimer = nullptr;
    int m_step = 0; // 0..11
    QWidget *m_drawing = nullptr;
    QPixmap m_picture;
};
