#pragma once
// The free colour chooser: a saturation-and-value square above a hue bar with a pin-shaped slider.
// Every pick is reported once as colorChanged. GUI thread only.
#include "zugraphicscore_global.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// Hue bar: red at the right, round the hue circle, red again at the left. The slider points up into
// the bar at the hue it shows; p is that hue as a fraction of the circle.
class ZUGRAPHICSCORE_EXPORT HColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit HColorArea(QWidget *parent = nullptr);
    ~HColorArea() override;

    void setHue(int degrees);
    void setColorBarHeight(int height);
    void setColorBarRadius(int radius);
    void setMargin(int left, int right);
    void setSliderY(int y);
    void setSliderScale(double scale);

signals:
    void hueChangedSignal(int hue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void rebuildPixmap();
    void pickAt(int x);
    void repaintWhenVisible();

    double m_huePos = 0.003;
    int m_hue = 0;
    int m_barHeight = 20;
    int m_barTop = 0;
    int m_barRadius = 5;
    int m_leftMargin = 6;
    int m_rightMargin = 6;
    int m_sliderY = 10;
    double m_sliderScale = 0.6;
    QPixmap m_huePixmap;
};

// Saturation grows to the right, value towards the top.
class ZUGRAPHICSCORE_EXPORT SVColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit SVColorArea(QWidget *parent = nullptr);
    ~SVColorArea() override;

    // No signal.
    void setColor(const QColor &color);

signals:
    void svChangedSignal(int hue, int saturation, int value);

public slots:
    void hueChangedSlot(int hue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void drawHuePixmap();
    void drawValuePixmap();
    void pickAt(const QPoint &pos);

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
    QSize m_size;
    QPixmap m_huePixmap;
    QPixmap m_valuePixmap;
};

class ZUGRAPHICSCORE_EXPORT ZuColorPopup : public QWidget
{
    Q_OBJECT
public:
    explicit ZuColorPopup(QWidget *parent = nullptr);
    ~ZuColorPopup() override;

    // Shows the colour and emits colorChanged; setDefalutColor only shows it.
    void setColor(const QColor &color);
    void setDefalutColor(const QColor &color);
    QColor color() const;
    void clearBack();
    HColorArea *getHWidget() const;
    SVColorArea *getVWidget() const;

signals:
    void colorChanged(const QColor &color);

private:
    void setupForm();
    void showColor(const QColor &color);

    QColor m_color;
    QWidget *m_backWidget = nullptr;
    SVColorArea *m_svArea = nullptr;
    HColorArea *m_hArea = nullptr;
};
