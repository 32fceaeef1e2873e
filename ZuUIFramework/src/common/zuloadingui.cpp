/*
 * Shows a rotating picture on an inner child widget whose paint events are caught by an event
 * filter. start builds that child, scales the picture to it and runs a timer; each tick advances
 * m_step and requests a repaint, which comes back through eventFilter. Nothing is drawn before the
 * first start.
 */
#include "zuloadingui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

ZuLoadingUI::ZuLoadingUI(QWidget *parent)
    : QWidget(parent)
{
}

ZuLoadingUI::~ZuLoadingUI() = default;

void ZuLoadingUI::start()
{
    // Qt hides a visible window when its flags change, so show the widget after the first start.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    if (!m_drawing) {
        auto *back = new QWidget(this);
        back->setObjectName(QStringLiteral("backUI"));
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(back);
        m_drawing = new QWidget(back);
        m_drawing->setAttribute(Qt::WA_TranslucentBackground);
        // Fixed at the first start; a later one scales the picture to this size again.
        m_drawing->setFixedSize(size());
        auto *inner = new QVBoxLayout(back);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        inner->addWidget(m_drawing);
        m_drawing->installEventFilter(this);
    }
    m_picture = QPixmap(QStringLiteral(":/common/res/img/Loading.svg"))
                    .scaled(m_drawing->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!m_stepTimer) {
        m_stepTimer = new QTimer(this);
        connect(m_stepTimer, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees make a turn in 1.2 seconds; after 11 comes 12 % 12 = 0.
            m_step = (m_step + 1) % 12;
            m_drawing->update();
        });
    }
    m_stepTimer->start(100);
}

bool ZuLoadingUI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_drawing && event->type() == QEvent::Paint) {
        QPainter painter(m_drawing);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const int h = m_drawing->height();
        painter.translate(m_drawing->width() / 2.0, h / 2.0);
        painter.rotate(m_step * 30);
        // The origin is the centre by now, so with h = 100 the square runs from -50 to 50 and
        // turns about its middle.
        painter.drawPixmap(QRect(-h / 2, -h / 2, h, h), m_picture);
    }
    return QWidget::eventFilter(watched, event);
}
