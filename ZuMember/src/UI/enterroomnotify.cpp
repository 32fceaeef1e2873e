/*
 * Stacks notices as labels in one column, each fading on its own timer. addNotice shows a text or,
 * when the column is full, queues it; the end of a fade runs noticeFaded, which frees the place
 * and feeds the oldest waiting text back into addNotice. The layout's item count is the only
 * record of how many are shown.
 */
#include "enterroomnotify.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

EnterRoomNotify::EnterRoomNotify(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_layout->setContentsMargins(0, 13, 0, 0);
    m_layout->setSpacing(13);
}

EnterRoomNotify::~EnterRoomNotify() = default;

int EnterRoomNotify::shownCount() const { return m_layout->count(); }

void EnterRoomNotify::addNotice(const QString &text)
{
    if (m_layout->count() >= kMaxShown) {
        m_queue.append(text);
        return;
    }
    auto *label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(27);
    label->setMinimumWidth(167);
    label->setStyleSheet(QStringLiteral(
        "background-color:rgba(0,0,0,100);border-radius:3px;font-size:13px;color:#FFFFFF;padding-left:10px;"
        "padding-right:10px;"));
    auto *effect = new QGraphicsOpacityEffect(label);
    effect->setOpacity(1.0);
    label->setGraphicsEffect(effect);
    label->setTextFormat(Qt::PlainText); // the notice carries a member's own name
    label->setText(text);
    m_layout->addWidget(label);
    adjustSize();

    auto *fade = new QPropertyAnimation(effect, "opacity", label);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::Linear);
    fade->setDuration(kFadeMs);
    connect(fade, &QPropertyAnimation::finished, this, [this, label] { noticeFaded(label); });
    // The animation is the timer's context and the label's child, so a label deleted early leaves
    // no late start behind.
    QTimer::singleShot(kShowMs, fade, [fade] { fade->start(); });

    move(26, 22);
    if (isHidden()) {
        show();
        raise();
    }
    adjustSize();
    // Each notice takes 27 px plus 13 px of margin or spacing, so three need 120 px.
    resize(width(), 40 * m_layout->count());
}

void EnterRoomNotify::noticeFaded(QLabel *label)
{
    // Must come first: deleteLater leaves the label alive for now, and while it still counted,
    // addNotice would queue the next text again.
    m_layout->removeWidget(label);
    label->hide();
    label->deleteLater();
    adjustSize();
    if (m_layout->count() == 0)
        hide();
    if (!m_queue.isEmpty())
        addNotice(m_queue.takeFirst());
}
