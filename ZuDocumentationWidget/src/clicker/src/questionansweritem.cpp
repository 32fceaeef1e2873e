/*
 * Paints one bar of the statistics and turns mouse releases on it into signals. paintEvent derives
 * the bar, fill and praise rectangles from the current numbers and stores them, and the mouse
 * handlers test against those stored rectangles, so nothing can be hit before the first paint. The
 * setters only store their values: a new count or total shows at the next paint.
 */
#include "questionansweritem.h"

#include "quizcalls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

QuestionAnswerItem::QuestionAnswerItem(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void QuestionAnswerItem::setData(const QString &answer, bool isjudge, int type)
{
    m_option = answer;
    m_judge = isjudge;
    m_type = type;
}

// A total of 0 is overwritten with 1 in the member itself, which keeps both ratio and the fill
// height from dividing by zero.
int QuestionAnswerItem::divisor()
{
    if (m_total == 0)
        m_total = 1;
    return m_total;
}

double QuestionAnswerItem::ratio()
{
    return double(m_count) / divisor();
}

void QuestionAnswerItem::paintEvent(QPaintEvent *)
{
    // The bar's length comes from height(), so the item first takes over its parent's height.
    if (parentWidget() && height() != parentWidget()->height())
        setFixedHeight(parentWidget()->height());
    const double wScale = QuizCalls::widthScale(this);
    const int itemWidth = int(wScale * 50);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QPen(Qt::white, 1));
    const QRect countRect(0, 10, itemWidth, 25);
    painter.drawText(countRect, Qt::AlignCenter, QString::number(m_count) + tr("per"));

    // With a scale of 1 and a height of 330, h is 200; a count of 3 out of 4 makes f 150, so the
    // blue part starts 50 px below the top of the grey bar and both end at the same bottom.
    const int h = int(height() - wScale * 130);
    m_barRect = QRect((itemWidth - kBarWidth) / 2, int(countRect.bottom() + 15), kBarWidth, h);
    painter.setPen(Qt::NoPen);
    painter.fillRect(m_barRect, QColor(0xE5, 0xE5, 0xE5));
    const int f = int(double(m_count) / divisor() * h);
    m_fillRect = QRect(m_barRect.x(), m_barRect.y() + h - f, kBarWidth, f);
    painter.fillRect(m_fillRect, QColor(0x64, 0x9E, 0xF9));

    const QRect labelRect(0, m_fillRect.bottom() + 10, itemWidth, 25);
    if (m_type == QuizCalls::Judgement) {
        if (m_judge)
            QSvgRenderer(QStringLiteral(":/ZuClicker/res/image/duihao_w.svg"))
                .render(&painter, QRect(17, m_fillRect.bottom() + 20, 17, 11));
        else
            QSvgRenderer(QStringLiteral(":/ZuClicker/res/image/cuohao_w.svg"))
                .render(&painter, QRect(17, m_fillRect.bottom() + 20, 13, 13));
    } else {
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(labelRect, Qt::AlignCenter, m_option);
    }
    if (m_right) {
        m_praiseRect = QRect(25, int(labelRect.bottom() + 10), 23, 23);
        QSvgRenderer(m_pressed ? QStringLiteral(":/ZuClicker/res/image/dianzan_press.svg")
                               : QStringLiteral(":/ZuClicker/res/image/dianzan.svg"))
            .render(&painter, m_praiseRect);
    } else {
        // An empty rectangle contains no point, so a bar not marked as right cannot emit
        // clickedPraise.
        m_praiseRect = QRect();
    }
}

void QuestionAnswerItem::mousePressEvent(QMouseEvent *event)
{
    m_pressed = m_praiseRect.contains(event->pos());
    update();
    QWidget::mousePressEvent(event);
}

void QuestionAnswerItem::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (m_praiseRect.contains(event->pos()))
        emit clickedPraise(m_option);
    if (m_barRect.contains(event->pos()))
        emit clickedViewStudents(m_option, m_judge, m_type);
    update();
    QWidget::mouseReleaseEvent(event);
}
