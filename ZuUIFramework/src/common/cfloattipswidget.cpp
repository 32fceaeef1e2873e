/*
 * Shows a short message that removes itself. showTips() resets any fade in progress, sets and
 * places the text and starts the hold timer; its timeout starts the fade, and the end of the fade
 * hides the bubble and calls deleteLater(). An instance must therefore be created with new, and a
 * caller must not rely on its pointer after the given time.
 */
#include "cfloattipswidget.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>

CFloatTipsWidget::CFloatTipsWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("CFloatTipsWidget"));
    resize(287, 53);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral("#FloatTipsWidgetBg\n{\nbackground: #B2000000;\nborder-radius: 5px;\n}\n"
                                 "#labelTips\n{\nfont-size: 12px;\ncolor: #FFFFFF;\n}"));
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("FloatTipsWidgetBg"));
    background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(background);
    auto *inner = new QHBoxLayout(background);
    inner->setSpacing(0);
    inner->setContentsMargins(30, 0, 30, 0);
    m_label = new QLabel(background);
    m_label->setTextFormat(Qt::PlainText); // tips carry servers' messages and names
    m_label->setObjectName(QStringLiteral("labelTips"));
    m_label->setMinimumSize(227, 53);
    m_label->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_label);

    // An opacity effect works for a child widget as well as for a window, while window opacity
    // acts on windows only.
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setEasingCurve(QEasingCurve::Linear);
    m_holdTimer = new QTimer(this);
    // With ms = 3000 the bubble holds for 1500 ms and then fades from 1.0 to 0.0 over another 1500
    // ms.
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        m_fade->setDuration(m_durationMs / 2);
        m_fade->setStartValue(1.0);
        m_fade->setEndValue(0.0);
        m_fade->start();
    });
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        hide();
        m_opacity->setOpacity(1);
        deleteLater();
    });
}

CFloatTipsWidget::~CFloatTipsWidget() = default;

void CFloatTipsWidget::showTips(const QString &text, int ms)
{
    m_durationMs = ms;
    m_holdTimer->setInterval(ms / 2);
    // Stopping early does not emit finished(), so the bubble is not deleted by the fade it
    // interrupts.
    m_fade->stop();
    m_opacity->setOpacity(1);
    m_label->setText(text);
    show();
    raise();
    // Must come before the placement below, which centres by the new size. The label's minimum of
    // 227 plus two margins of 30 makes the bubble at least 287 wide.
    adjustSize();
    QWidget *owner = parentWidget();
    if (!owner) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - rect().center());
        }
    } else if (windowType() & 0x0B) {
        // As a window the bubble is moved in screen coordinates, so the owner's corner is mapped
        // to the screen first.
        const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
        move(origin + QPoint((owner->width() - width()) / 2, (owner->height() - height()) / 2));
    } else {
        // A child moves in its owner's coordinates: in an owner 800 wide, a bubble of 287 lands at
        // x = 256.
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    }
    m_holdTimer->start();
}
