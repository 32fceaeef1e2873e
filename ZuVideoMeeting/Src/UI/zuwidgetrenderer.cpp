/*
 * Each paint scales the inherited image to the widget's current size, so a resize needs no step of
 * its own.
 */
#include "zuwidgetrenderer.h"

#include <QPainter>

ZuWidgetRenderer::ZuWidgetRenderer(QWidget *parent)
    : QWidget(parent)
{
}

ZuWidgetRenderer::~ZuWidgetRenderer() = default;

void ZuWidgetRenderer::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before the base handler runs.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (m_image.isNull())
            painter.fillRect(rect(), QBrush(QColor(0, 0, 0), Qt::SolidPattern));
        else
            painter.drawImage(rect(), m_image); // stretched: the aspect ratio is not kept
    }
    QWidget::paintEvent(event);
}
