/*
 * Paints the first added picture, or a grey area while there is none, inside an outline whose left
 * corners are rounded.
 */
#include "bannerwidget.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

BannerWidget::BannerWidget(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
}

BannerWidget::~BannerWidget() = default;

void BannerWidget::addImage(const QString &path)
{
    // Twice the widget's size at the time of the call, so the widget should have its size before
    // pictures are added.
    const QSize size(qRound(width() * 2.0), qRound(height() * 2.0));
    m_images.append(QIcon(path).pixmap(size, QIcon::Normal, QIcon::Off));
}

void BannerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int w = width();
    const int h = height();
    QPainterPath outline(QPointF(10, 0));
    // From the top of the circle, (10, 0), a quarter turn counter-clockwise to (0, 10).
    outline.arcTo(QRectF(0, 0, 20, 20), 90, 90);
    outline.lineTo(0, h - 10);
    outline.arcTo(QRectF(0, h - 20, 20, 20), 180, 90);
    outline.lineTo(w, h);
    outline.lineTo(w, 0);
    outline.lineTo(10, 0);
    painter.setClipPath(outline, Qt::ReplaceClip);
    if (m_images.isEmpty())
        painter.fillRect(rect(), QColor(0xD8, 0xD8, 0xD8));
    else if (!m_images.first().isNull())
        painter.drawPixmap(rect(), m_images.first());
}
