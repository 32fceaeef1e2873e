#include "zubordershadow.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QtMath>

ZuBorderShadow::ZuBorderShadow(QObject *parent)
    : QObject(parent)
{
}

ZuBorderShadow::~ZuBorderShadow() = default;

void ZuBorderShadow::bind(QWidget *widget)
{
    if (!widget)
        return;
    // Guarded: a shadow destroyed since it was bound reads as null here.
    const QPointer<QObject> earlier = widget->property("CustomBorderShadow").value<QPointer<QObject>>();
    auto *earlierShadow = qobject_cast<ZuBorderShadow *>(earlier.data());
    if (earlierShadow && earlierShadow != this) {
        widget->removeEventFilter(earlierShadow);
        earlierShadow->deleteLater();
    }
    widget->setProperty("CustomBorderShadow", QVariant::fromValue(QPointer<QObject>(this)));
    widget->installEventFilter(this);
}

void ZuBorderShadow::setColor(const QColor &color)
{
    m_color = color;
    m_layer.clear();
}

QColor ZuBorderShadow::color() const { return m_color; }

void ZuBorderShadow::setBlurRadius(int radius)
{
    m_blurRadius = radius;
    m_layer.clear();
}

void ZuBorderShadow::setRoundRadius(int radius)
{
    m_roundRadius = radius;
    m_layer.clear();
}

bool ZuBorderShadow::eventFilter(QObject *watched, QEvent *event)
{
    // A repaint inside the band's hole (a live preview, a list) would stroke every ring again only
    // for the clip to throw it all away.
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (static_cast<QPaintEvent *>(event)->region().intersects(band(widget->rect())))
            drawShadow(widget);
    }
    return QObject::eventFilter(watched, event);
}

// Where the rings can leave ink: the outer band, and at each corner the box the rounded arcs cut across.
QRegion ZuBorderShadow::band(const QRect &whole) const
{
    if (m_blurRadius <= 0)
        return QRegion();
    const int edge = m_blurRadius + 1; // the innermost ring, and half its pen's antialiased spread
    QRegion band(whole);
    band -= whole.adjusted(edge, edge, -edge, -edge);
    // A relative roundness r gives corners r % of the rectangle's width and height across.
    const int cornerWidth = edge + whole.width() * qBound(0, m_roundRadius, 99) / 100 + 1;
    const int cornerHeight = edge + whole.height() * qBound(0, m_roundRadius, 99) / 100 + 1;
    band += QRect(whole.left(), whole.top(), cornerWidth, cornerHeight);
    band += QRect(whole.right() - cornerWidth + 1, whole.top(), cornerWidth, cornerHeight);
    band += QRect(whole.left(), whole.bottom() - cornerHeight + 1, cornerWidth, cornerHeight);
    band += QRect(whole.right() - cornerWidth + 1, whole.bottom() - cornerHeight + 1, cornerWidth, cornerHeight);
    return band;
}

void ZuBorderShadow::drawShadow(QWidget *widget)
{
    QPainter painter(widget);
    if (painter.paintEngine()->type() != QPaintEngine::Raster) {
        paintRings(&painter, widget->size()); // a printer, a picture: the rings themselves
        return;
    }
    // Stroking the antialiased rings is the cost of every repaint under a live picture; they change
    // only with the size and the settings, so they are drawn once and composed from then on. Only the
    // pieces over their band are kept, not a window's worth of pixels for a ten-pixel rim; they are cut
    // from one whole drawing, as rings stroked piece by piece come out a few levels apart at the seams.
    const qreal ratio = widget->devicePixelRatioF();
    if (m_layer.empty() || m_layerSize != widget->size() || m_layerRatio != ratio) {
        m_layer.clear();
        m_layerSize = widget->size();
        m_layerRatio = ratio;
        QImage whole(m_layerSize * ratio, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter layer(&whole);
            layer.scale(ratio, ratio);
            paintRings(&layer, m_layerSize);
        }
        for (const QRect &rect : band(widget->rect())) {
            QImage piece = whole.copy(QRect(rect.topLeft() * ratio, rect.size() * ratio));
            piece.setDevicePixelRatio(ratio);
            m_layer.push_back({ rect, piece });
        }
    }
    for (const LayerPiece &piece : m_layer)
        painter.drawImage(piece.rect.topLeft(), piece.image);
}

void ZuBorderShadow::paintRings(QPainter *painter, const QSize &size) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    const int b = m_blurRadius;
    for (int i = 0; i < b; ++i) {
        const int inset = b - i;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        // The relative roundness of addRoundRect is what callers set; it has no non-deprecated form.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        path.addRoundRect(QRect(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset), m_roundRadius);
        QT_WARNING_POP
        QColor color = m_color;
        color.setAlpha(qMax(0, int(150 - 50 * qSqrt(i))));
        painter->setPen(QPen(color, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
}

QWidget *ZuBorderShadow::framedPanel(QWidget *owner, const QString &background, int cornerRadius)
{
    auto *shadow = new ZuBorderShadow(owner);
    shadow->setRoundRadius(4);
    shadow->bind(owner);
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);
    auto *inner = new QWidget(owner);
    inner->setObjectName(QStringLiteral("WidgetInner"));
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setStyleSheet(
        QStringLiteral("QWidget#WidgetInner{background: %1;border-radius: %2px;}").arg(background).arg(cornerRadius));
    outer->addWidget(inner);
    return inner;
}
