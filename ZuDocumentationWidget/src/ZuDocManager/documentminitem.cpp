/*
 * Turns a file name into a vertical label and paints it over a tab-shaped outline. The outline
 * stays empty until changePath() runs, and both it and the text rectangle are built from the
 * current height, so a caller sets the height first and calls changePath() after each change. The
 * setters only store their values; a new selection colour shows at the next repaint.
 */
#include "documentminitem.h"

#include "zuuihelper.h"

#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

DocumentMinItem::DocumentMinItem(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(44, 200);
}

DocumentMinItem::~DocumentMinItem() = default;

void DocumentMinItem::setFileName(const QString &text)
{
    const QString fileName = QFileInfo(text).fileName();
    // Cuts at the last dot only: "a.b.pdf" gives "a.b", and a name without a dot stays whole.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? fileName : fileName.left(dot);
    m_label.clear();
    for (const QChar c : name) {
        m_label += c;
        m_label += QLatin1Char('\n');
    }
}

void DocumentMinItem::changePath()
{
    const qreal h = height();
    QPainterPath path;
    path.moveTo(0.5, 0.702741);
    path.lineTo(0.5, h - 1);
    path.lineTo(31.7533, h - 10);
    path.cubicTo(37.588, h - 14, 41.5, h - 21, 41.5, h - 26);
    path.lineTo(41.5, 25.2461);
    path.cubicTo(41.5, 19.0702, 37.588, 13.572, 31.7533, 11.5474);
    path.lineTo(0.5, 0.702741);
    path.closeSubpath();
    m_outline = path;
    // Leaves 26 pixels above the text and 24 below: a height of 280 gives a text height of 230.
    m_textRect = QRect(0, 26, 40, int(h) - 50);
    update();
    qDebug() << "height ===================" << h;
}

void DocumentMinItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(m_outline, QColor(m_selected ? "#23273B" : "#2E3249"));
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor("#FFFFFF"));
    painter.drawText(m_textRect, Qt::AlignCenter, ZuUIHelper::elideText(font, height() - 140, m_label));
}

void DocumentMinItem::mouseReleaseEvent(QMouseEvent *event)
{
    qDebug() << "=======================mouseRelease";
    // For other roles the release ends here, without clicked() or the base handler.
    if (m_role != 1)
        return;
    emit clicked();
    QWidget::mouseReleaseEvent(event);
}
