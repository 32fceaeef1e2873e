#pragma once
// A slider that jumps to the clicked position at once and reports the value when released.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QSlider>

class ZUUIFRAMEWORK_EXPORT ZuRemoteSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ZuRemoteSlider(QWidget *parent = nullptr);
    ~ZuRemoteSlider() override;

signals:
    void sigSliderReleased(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int posToValue(const QPoint &position) const;
};
