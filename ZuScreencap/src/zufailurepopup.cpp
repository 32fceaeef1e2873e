/*
 * Builds a dark rounded panel around one label and, for each message, sizes label, container and
 * window together before showing them. Showing also starts a timer that hides and deletes the
 * object, so an instance must be created with new and not be used after that. The first message's
 * timer ends the note even if another message came in meanwhile.
 */
#include "zufailurepopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

ZuFailurePopup::ZuFailurePopup(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZuFailurePopup"));
    setFixedSize(200, 40);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Lets the corners outside the container's rounded border show what lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Form"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = m_container = new QWidget(this);
    container->setObjectName(QStringLiteral("widgetContainer"));
    container->setFixedSize(200, 40);
    container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background-color:rgba(0,0,0,80%);border-radius:6px;}"));
    outer->addWidget(container);
    auto *inner = new QHBoxLayout(container);
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(container);
    m_label->setObjectName(QStringLiteral("labPopupText"));
    m_label->setFixedSize(180, 30);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("QLabel#labPopupText{color: #FFFFFF;font: 25 16px \"Microsoft YaHei\";}"));
    m_label->setText(tr("TextLabel"));
    m_label->clear();
    inner->addWidget(m_label, 0, Qt::AlignCenter);
    connect(this, &ZuFailurePopup::signalPopupMessage, this, &ZuFailurePopup::showMessage);
    // An explicit hide keeps the note from appearing together with its parent; only showMessage
    // shows it.
    hide();
}

ZuFailurePopup::~ZuFailurePopup() = default;

// The note is 200 x 40 for a short text; a longer one widens it up to kMaxWidth and then wraps, so the whole
// text always shows.
void ZuFailurePopup::showMessage(const QString &text)
{
    m_label->ensurePolished(); // the style sheet's font size applies from here on
    // The label stays between 180 and 500 pixels: a text 100 wide gives 180, one 300 wide gives
    // 302 (panel 322), and one 900 wide gives 500 (panel 520) and wraps.
    const int inner = qBound(kLabelWidth, m_label->fontMetrics().horizontalAdvance(text) + 2, kMaxWidth - kPadding);
    m_label->setWordWrap(true);
    m_label->setText(text);
    m_label->setToolTip(QString());
    const int lines = qMax(kLabelHeight, m_label->heightForWidth(inner));
    // The panel keeps 10 pixels of height beyond the label: a wrapped text 44 high gives a panel
    // 54 high.
    const QSize size(inner + kPadding, qMax(kHeight, lines + kHeight - kLabelHeight));
    m_label->setFixedSize(inner, lines);
    m_container->setFixedSize(size);
    setFixedSize(size);
    show();
    // With this as context the timer is dropped if the note is destroyed earlier.
    QTimer::singleShot(kShownMs, this, [this] {
        hide();
        deleteLater();
    });
}
