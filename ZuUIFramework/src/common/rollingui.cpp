/*
 * Draws a strip of numbers around m_currentIndex, shifted along the axis by m_moveDistance pixels.
 * Dragging changes that offset and steps the index when a whole cell has passed; releasing the
 * button or turning the wheel settles the index first and then animates the offset back to 0
 * through the moveDist property. sigValueChanged follows when that slide finishes, or straight
 * away when a drag runs into the limit. makeAnimation() has to run before runAnimation(), which
 * uses the m_animation it creates.
 */
#include "rollingui.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWheelEvent>

RollingUI::RollingUI(int count, const QString &unit, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_unit(unit)
    , m_slots(count + 1)
    , m_orientation(orientation)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

RollingUI::~RollingUI() = default;

void RollingUI::setValueRange(QList<int> values)
{
    m_values = values;
    m_currentIndex = (m_values.size() + 1) / 2;
}

void RollingUI::setCurrentValue(int index) { m_currentIndex = index; }

int RollingUI::getCurrentValue()
{
    // An index set outside the values (or no values yet) reads as 0, not past the list.
    return m_currentIndex >= 0 && m_currentIndex < m_values.size() ? m_values.at(m_currentIndex) : 0;
}

// Moving the current index up to the limit emits no sigValueChanged. Off stores 0, which as the
// lowest index excludes nothing.
void RollingUI::setLimitIndex(int index, bool on)
{
    if (!on) {
        m_limitIndex = 0;
        return;
    }
    m_limitIndex = index;
    if (m_currentIndex < index) {
        m_currentIndex = index;
        update();
    }
}

void RollingUI::setEnabelWheelEvent(const bool &enable) { m_wheelEnabled = enable; }

void RollingUI::setColor(const QColor &first, const QColor &current, const QColor &other)
{
    m_firstColor = first;
    m_currentColor = current;
    m_otherColor = other;
}

void RollingUI::setPontPixSize(const int &current, const int &other)
{
    m_currentPixelSize = current;
    m_otherPixelSize = other;
}

void RollingUI::setSeparatorNum(const int &count)
{
    if (count == 1 || count == 2)
        m_separatorCount = count;
}

int RollingUI::readMoveDist() { return m_moveDistance; }

void RollingUI::setMoveDist(int distance)
{
    m_moveDistance = distance;
    repaint();
}

int RollingUI::extent() const { return m_orientation == Qt::Horizontal ? width() : height(); }
int RollingUI::itemExtent() const { return extent() / m_slots; }

void RollingUI::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int c = itemExtent();
    const int m = m_moveDistance;
    // Neighbours sit a little more than a cell apart: with 4 slots the factor is 1.25, so for c =
    // 50 the next number is drawn 62 pixels from the middle and the one after it 125.
    const double spacing = 1.0 / m_slots + 1;
    if (m_currentIndex >= 0 && m_currentIndex < m_values.size())
        drawNum(painter, m_values.at(m_currentIndex), m, true);
    for (int i = 1; i <= m_slots / 2; ++i) {
        const int before = m_currentIndex - i;
        if (before >= 0 && before < m_values.size())
            drawNum(painter, m_values.at(before), int(m - spacing * c * i), false);
        const int after = m_currentIndex + i;
        if (after >= 0 && after < m_values.size())
            drawNum(painter, m_values.at(after), int(spacing * c * i + m), false);
    }
    painter.setPen(QColor(QStringLiteral("#2C7DFB")));
    if (m_orientation == Qt::Horizontal) {
        if (m_separatorCount == 2)
            painter.drawLine(width() / 2 - c / 2, 0, width() / 2 - c / 2, height());
        painter.drawLine(c / 2 + width() / 2, 0, c / 2 + width() / 2, height());
    } else {
        if (m_separatorCount == 2)
            painter.drawLine(0, height() / 2 - c / 2, width(), height() / 2 - c / 2);
        painter.drawLine(0, c / 2 + height() / 2, width(), c / 2 + height() / 2);
    }
}

void RollingUI::drawNum(QPainter &painter, int value, int offset, bool current)
{
    QRect cell;
    if (m_orientation == Qt::Horizontal) {
        const int w = width() / m_slots;
        const int h = height() - 1;
        cell = QRect((width() - w) / 2 + offset, (height() - h) / 2, w, h);
    } else {
        const int w = width() - 1;
        const int h = height() / m_slots;
        cell = QRect((width() - w) / 2, (height() - h) / 2 + offset, w, h);
    }
    // A cell that is not wholly inside the widget is left out, so a number appears or vanishes as
    // a whole while sliding.
    if (!rect().contains(cell))
        return;
    QFont font = painter.font();
    font.setPixelSize(current ? m_currentPixelSize : m_otherPixelSize);
    painter.setFont(font);
    painter.setPen(current ? m_currentColor : m_otherColor);
    painter.drawText(cell, Qt::AlignCenter, QString::number(value) + m_unit);
}

void RollingUI::makeAnimation()
{
    if (m_animation)
        return;
    m_animation = new QPropertyAnimation(this, "moveDist", this);
    m_animation->setDuration(500);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    // Stopping the animation early does not emit finished, so a press during a slide holds back
    // its value.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] { emit sigValueChanged(getCurrentValue()); });
}

void RollingUI::runAnimation(int from)
{
    m_animation->setStartValue(from);
    m_animation->setEndValue(0);
    m_animation->start();
}

void RollingUI::mousePressEvent(QMouseEvent *event)
{
    makeAnimation();
    m_animation->stop();
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = m_orientation == Qt::Horizontal ? event->pos().x() : event->pos().y();
    }
}

void RollingUI::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed)
        return;
    const int position = m_orientation == Qt::Horizontal ? event->pos().x() : event->pos().y();
    if (m_currentIndex == 0 && position >= m_pressPosition)
        return;
    if (m_currentIndex == m_values.size() - 1 && position <= m_pressPosition)
        return;
    const int c = itemExtent();
    m_moveDistance = position - m_pressPosition;
    // A positive distance pulls in the previous value. At the limit the drag ends here and the
    // value is reported at once; with m_pressed cleared, the release starts no animation.
    if (m_moveDistance > 0 && m_limitIndex >= m_currentIndex) {
        m_pressed = false;
        m_moveDistance = 0;
        event->accept();
        emit sigValueChanged(getCurrentValue());
    } else if (c > 0 && m_moveDistance >= c) {
        // Moving the press position by one cell keeps the remainder: with c = 50, a press at 100
        // and the mouse at 152, the index drops by one and the new origin is 150, so a next move
        // to 153 gives 3.
        --m_currentIndex;
        m_pressPosition += c;
        m_moveDistance = 0;
    } else if (c > 0 && m_moveDistance <= -c) {
        ++m_currentIndex;
        m_pressPosition -= c;
        m_moveDistance = 0;
    }
    update();
}

void RollingUI::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const int h = itemExtent() / 2;
    int from = m_moveDistance;
    // Past half a cell the neighbour wins. With a cell of 50, a distance of 30 lowers the index
    // and restarts from -20, the side the new number came from; a distance of 20 keeps the index
    // and slides back.
    if (m_moveDistance > h) {
        from = m_moveDistance - 2 * h;
        --m_currentIndex;
    } else if (m_moveDistance < -h) {
        from = m_moveDistance + 2 * h;
        ++m_currentIndex;
    }
    // Runs even from 0, so a plain click also ends in sigValueChanged.
    runAnimation(from);
}

void RollingUI::wheelEvent(QWheelEvent *event)
{
    if (!m_wheelEnabled) {
        QWidget::wheelEvent(event);
        return;
    }
    event->ignore(); // the parent sees the turn too
    makeAnimation();
    // About the distance paintEvent() puts between neighbours, so the new current number starts
    // where it was drawn and slides to the middle.
    const int step = int(itemExtent() * (1.0 / m_slots + 1));
    // One event moves one index, however large its angle.
    const bool next = event->angleDelta().y() <= 0;
    const int index = next ? m_currentIndex + 1 : m_currentIndex - 1;
    if (index < 0 || index == m_values.size() || index < m_limitIndex)
        return;
    m_currentIndex = index;
    runAnimation(next ? step : -step);
}
