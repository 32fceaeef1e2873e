/*
 * Drives a tooltip window from the events of another widget. Binding installs the tooltip as an
 * event filter on that widget; from then on, entering it places the window and starts the delay,
 * while leaving it or releasing a button hides the window and stops the timer. A changed alignment
 * takes effect at the next enter, when the window is placed again.
 */
#include "zugraphicscoretooltip.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>

namespace graphicscore {

ZuGraphicscoreToolTip::ZuGraphicscoreToolTip(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::ToolTip);
    m_label = new QLabel(this);
    m_label->setStyleSheet(
        QStringLiteral("height:26px;background: rgba(51,54,64,0.9);border-radius: 2px;font-size: 12px;color: #FFFFFF;"
                       "padding-top:3px;padding-bottom:3px;padding-left:6px;padding-right:6px;"));
    QFont font = m_label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_label->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    // The timer repeats until eventFilter stops it; show on a visible window changes nothing.
    m_showTimer.setInterval(500);
    connect(&m_showTimer, &QTimer::timeout, this, &QWidget::show);
}

ZuGraphicscoreToolTip::~ZuGraphicscoreToolTip() = default;

void ZuGraphicscoreToolTip::bind(QWidget *widget)
{
    if (!widget)
        return;
    const QPointer<QObject> earlier = widget->property("ToolTip").value<QPointer<QObject>>();
    // The cast fails for a null or destroyed earlier tooltip and for other classes, whose filters
    // stay installed.
    if (auto *earlierTip = qobject_cast<ZuGraphicscoreToolTip *>(earlier.data()))
        widget->removeEventFilter(earlierTip);
    widget->setProperty("ToolTip", QVariant::fromValue(QPointer<QObject>(this)));
    widget->installEventFilter(this);
}

void ZuGraphicscoreToolTip::setTipInfo(const QString &text, Qt::Alignment alignment)
{
    m_label->setText(text);
    m_alignment = alignment;
}

bool ZuGraphicscoreToolTip::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        show(); // the window gets its size before the first placement
        hide();
        break;
    case QEvent::Enter:
        placeOver(widget);
        m_showTimer.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonRelease:
        hide();
        m_showTimer.stop();
        break;
    default:
        break;
    }
    // Passing the base result on lets the watched widget still receive its event.
    return QWidget::eventFilter(watched, event);
}

void ZuGraphicscoreToolTip::placeOver(QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    // Centres the tooltip on the widget: at x 100 with width 80, a tooltip 60 wide starts at 100 +
    // 40 - 30 = 110.
    const int x = origin.x() + widget->width() / 2 - width() / 2;
    if (m_alignment == Qt::AlignTop)
        move(x, origin.y() - height() - 6);
    else if (m_alignment == Qt::AlignBottom)
        move(x, origin.y() + height() + 6);
    else
        move(0, 0);
}

} // namespace graphicscore
