/*
 * Shows a label in its own small window, driven by the events of the bound widget. Entering places
 * the window and starts the delay timer, whose timeout shows it; leaving or releasing a mouse
 * button hides it and stops the timer. setTipInfo supplies the text and the side that placeOver
 * reads.
 */
#include "zutooltip.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ZuToolTip::ZuToolTip(QWidget *parent)
    : ZuBaseStyleWidget(parent)
{
    // The tooltip type makes this a separate window even when it has a parent, so placeOver can
    // move it in global coordinates.
    setWindowFlags(windowFlags() | Qt::ToolTip);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(
        QStringLiteral("height:26px;background: rgba(51,54,64,0.9);border-radius: 2px;font-size: 12px;color: #FFFFFF;"
                       "padding-top:3px;padding-bottom:3px;padding-left:6px;padding-right:6px;"));
    QFont font = m_label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_label->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    m_showTimer.setInterval(500);
    // The timer repeats until it is stopped, but show() on a visible window changes nothing.
    connect(&m_showTimer, &QTimer::timeout, this, &QWidget::show);
}

ZuToolTip::~ZuToolTip() = default;

void ZuToolTip::bind(QWidget *widget)
{
    if (!widget)
        return;
    const QPointer<QObject> earlier = widget->property("ToolTip").value<QPointer<QObject>>();
    if (auto *earlierTip = qobject_cast<ZuToolTip *>(earlier.data()))
        widget->removeEventFilter(earlierTip);
    widget->setProperty("ToolTip", QVariant::fromValue(QPointer<QObject>(this)));
    widget->installEventFilter(this);
}

void ZuToolTip::setTipInfo(const QString &text, Qt::Alignment alignment)
{
    m_label->setText(text);
    m_alignment = alignment;
}

bool ZuToolTip::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return ZuBaseStyleWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        show(); // makes the window exist with its size before the first placement
        hide();
        break;
    case QEvent::Enter:
        placeOver(widget);
        m_showTimer.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonRelease:
        hide();
        // Also cancels a tip still waiting for its delay. After a click none appears until the
        // pointer enters again.
        m_showTimer.stop();
        break;
    default:
        break;
    }
    return ZuBaseStyleWidget::eventFilter(watched, event);
}

void ZuToolTip::placeOver(QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    // Centres the tip on the widget: a widget at 100 with width 80 and a tip 60 wide give 110.
    const int x = origin.x() + widget->width() / 2 - width() / 2;
    if (m_alignment == Qt::AlignTop)
        move(x, origin.y() - height() - 6);
    else if (m_alignment == Qt::AlignBottom)
        move(x, origin.y() + height() + 6);
    else
        move(0, 0);
}
