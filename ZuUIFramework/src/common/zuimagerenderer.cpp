/*
 * Fills the widget on each paint with the current image or, while that is null, with black.
 */
#include "zuimagerenderer.h"

#include <QPainter>

ZuImageRenderer::ZuImageRenderer(QWidget *parent)
    : QWidget(parent)
{
}

ZuImageRenderer::~ZuImageRenderer() = default;

void ZuImageRenderer::paintEvent(QPaintEvent *event)
{
    {
        // Scoped so that the painter has ended before the base class handler runs.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (m_image.isNull())
            painter.fillRect(rect(), QBrush(QColor(0, 0, 0), Qt::SolidPattern));
        else
            painter.drawImage(rect(), m_image);
    }
    QWidget::paintEvent(event);
}
