#pragma once
// A thin scroll bar laid over the right (or bottom) edge of a scroll area in place of the area's own
// bar: it widens while the pointer is over the area, mirrors the area's bar both ways, and scrolls
// when the user drags the content. The area's property "CustomVScrollBar" / "CustomHScrollBar" names
// the bound bar (a guarded QPointer<QObject>). GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QScrollBar>
#include <QSize>

class QAbstractScrollArea;

class ZUUIFRAMEWORK_EXPORT ZuHoverScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ZuHoverScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~ZuHoverScrollBar() override;

    // Attaches to the area (null is ignored); a bar bound earlier stops watching it but is kept.
    void bind(QAbstractScrollArea *area);
    // These take effect at the next geometry or hover change.
    void setVerticalScrollBarWidth(int width);
    void setVerticalScrollBarHoverWidth(int width);
    void setHorizontalScrollBarHeight(int height);
    void setHorizontalScrollBarHoverHeight(int height);
    void setArrowSize(QSize size); // also sets the end padding to its height
    void setBorderWidth(int width);
    void setPadding(int padding);
    void setTBPadding(int padding);
    void setScrollBarBackgroundColor(const QColor &color); // the colours serve the vertical bar only
    void setScrollBarColor(const QColor &color);
    void setScrollBarHoverColor(const QColor &color);

public slots:
    void slt_valueChange_scrollBar(int value);
    void slt_rangeChanged(int min, int max);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Look { RestingOnResize, Resting, Hover };
    void applyLook(QWidget *area, Look look);
    QString styleFor(int thickness) const;

    Qt::Orientation m_orientation;
    int m_verticalWidth = 6;
    int m_verticalHoverWidth = 13;
    int m_horizontalHeight = 6;
    int m_horizontalHoverHeight = 13;
    QSize m_arrowSize { 0, 0 };
    int m_padding = 0;
    int m_endPadding = 8;
    int m_borderWidth = 0;
    QColor m_backgroundColor { Qt::transparent };
    QColor m_barColor { 219, 219, 219, 191 };
    QColor m_hoverColor { 201, 201, 201, 191 };
    double m_pressX = 0;
    double m_pressY = 0;
    bool m_dragging = false;
    double m_pressValue = 0;
    QWidget *m_viewport = nullptr;
    bool m_dragged = false;
};
