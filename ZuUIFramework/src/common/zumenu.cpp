/*
 * Lets QMenu paint first and then paints each visible item again in its own colours and shapes.
 * The item rectangles still come from QMenu, and paintEvent reads the values of the setters at
 * that moment. A setter does not ask for a repaint, so a change shows at the next one.
 */
#include "zumenu.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

ZuMenu::ZuMenu(QWidget *parent)
    : QMenu(parent)
{
}

ZuMenu::~ZuMenu() = default;

void ZuMenu::setHoverColor(const QColor &color) { m_hoverColor = color; }
void ZuMenu::setHoverBackgroundColor(const QColor &color) { m_hoverBackgroundColor = color; }
void ZuMenu::setItemRadius(int radius) { m_itemRadius = radius; }
void ZuMenu::setPixelSize(int pixelSize) { m_pixelSize = pixelSize; }

void ZuMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Hidden actions are left out first, because the rounded corners belong to the first and last
    // item that shows.
    QList<QAction *> shown;
    for (QAction *action : actions()) {
        if (action->isVisible())
            shown.append(action);
    }
    const int r = m_itemRadius;
    for (int i = 0; i < shown.size(); ++i) {
        QAction *action = shown.at(i);
        const QRect itemRect = actionGeometry(action);
        if (itemRect.isEmpty() || !event->rect().intersects(itemRect))
            continue;
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        option.rect = itemRect;

        QPainterPath shape;
        // End items are a rounded rectangle plus a plain one overlapping it. The default odd-even
        // rule would leave the overlap unfilled; the winding rule fills the union.
        shape.setFillRule(Qt::WindingFill);
        if (shown.size() == 1) {
            shape.addRoundedRect(itemRect, r, r);
        } else if (i == 0) {
            shape.addRoundedRect(itemRect, r, r);
            // Covers all but the top r pixels and so squares the lower corners: with r = 5 and an
            // item 40 high, it starts 5 below the top and only the upper corners stay round.
            shape.addRect(itemRect.adjusted(0, r, 0, 0));
        } else if (i == shown.size() - 1) {
            shape.addRoundedRect(itemRect, r, r);
            shape.addRect(itemRect.adjusted(0, 0, 0, -r));
        } else {
            shape.addRect(itemRect);
        }
        // An item selected by keyboard counts as hot too, not just the one under the pointer.
        const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
        painter.fillPath(shape, hot ? m_hoverBackgroundColor : m_backgroundColor);

        QFont itemFont = painter.font();
        itemFont.setPixelSize(m_pixelSize);
        painter.setFont(itemFont);
        painter.setPen(hot ? m_hoverColor : QColor(QStringLiteral("#FFFFFF")));
        painter.drawText(itemRect, Qt::AlignCenter, action->text());
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }
}

void ZuMenu::showEvent(QShowEvent *event) { QWidget::showEvent(event); }
