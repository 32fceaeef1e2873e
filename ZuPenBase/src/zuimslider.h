#pragma once
// A slider that jumps to where it is pressed. GUI thread only.
#include "zupenbase_global.h"

#include <QSlider>

class ZUPENBASE_EXPORT ZuImSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ZuImSlider(QWidget *parent = nullptr);
    ~ZuImSlider() override;

signals:
    // At every press, before the value changes.
    void sigMousePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
