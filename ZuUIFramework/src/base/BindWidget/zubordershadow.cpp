#include "zubordershadow.h"

#include <QEvent>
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

void ZuBorderShadow::setColor(const QColor &color) { m_color = color; }
QColor ZuBorderShadow::color() const { return m_color; }
void ZuBorderShadow::setBlurRadius(int radius) { m_blurRadius = radius; }
void ZuBorderShadow::setRoundRadius(int radius) { m_roundRadius = radius; }

bool ZuBorderShadow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType())
        drawShadow(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}

void ZuBorderShadow::drawShadow(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const int b = m_blurRadius;
    for (int i = 0; i < b; ++i) {
        const int inset = b - i;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        // The relative roundness of addRoundRect is what callers set; it has no non-deprecated form.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        path.addRoundRect(
            QRect(inset, inset, widget->width() - 2 * inset, widget->height() - 2 * inset), m_roundRadius);
        QT_WARNING_POP
        QColor color = m_color;
        color.setAlpha(qMax(0, int(150 - 50 * qSqrt(i))));
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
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
