#pragma once
// A drum-style number picker: whole numbers with a unit, the current one in the middle, dragged,
// flicked or turned with the wheel; the numbers slide with an eased animation and snap to a value.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QPainter;
class QPropertyAnimation;

class ZUUIFRAMEWORK_EXPORT RollingUI : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int moveDist READ readMoveDist WRITE setMoveDist)
public:
    // count + 1 cells share the widget's extent.
    explicit RollingUI(int count = 3, const QString &unit = QString(), Qt::Orientation orientation = Qt::Horizontal,
        QWidget *parent = nullptr);
    ~RollingUI() override;

    // The current index becomes (number of values + 1) / 2; no repaint.
    void setValueRange(QList<int> values);
    void setCurrentValue(int index); // an index into the values, not a value; no repaint
    // The value at the current index, 0 when there is none.
    int getCurrentValue();
    // on: values before index cannot be chosen; off: no limit.
    void setLimitIndex(int index, bool on);
    void setEnabelWheelEvent(const bool &enable);
    void setColor(const QColor &first, const QColor &current, const QColor &other);
    void setPontPixSize(const int &current, const int &other);
    void setSeparatorNum(const int &count); // 1 or 2
    int readMoveDist();
    void setMoveDist(int distance);

signals:
    void sigValueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void makeAnimation();
    void runAnimation(int from);
    int extent() const;
    int itemExtent() const;
    void drawNum(QPainter &painter, int value, int offset, bool current);

    QString m_unit;
    int m_currentIndex = 0;
    QList<int> m_values;
    int m_slots = 4;
    int m_limitIndex = 0;
    int m_separatorCount = 1;
    Qt::Orientation m_orientation;
    bool m_pressed = false;
    int m_pressPosition = 0;
    int m_moveDistance = 0;
    QPropertyAnimation *m_animation = nullptr;
    QColor m_firstColor { QStringLiteral("#FFFFFF") };
    QColor m_currentColor { QStringLiteral("#2C7DFB") };
    QColor m_otherColor { QStringLiteral("#FFFFFF") };
    int m_currentPixelSize = 16;
    int m_otherPixelSize = 14;
    bool m_wheelEnabled = false;
};
