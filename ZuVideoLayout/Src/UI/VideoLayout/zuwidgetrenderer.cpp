/*
 * Paints the held image stretched over the whole widget, whatever its proportions, or plain black
 * while it is null. Scaling happens at each paint, smoothed by the render hint.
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull())
        painter.drawImage(rect(), m_image);
    else
        painter.fillRect(rect(), QColor(QStringLiteral("#000000")));
    QWidget::paintEvent(event);
}
