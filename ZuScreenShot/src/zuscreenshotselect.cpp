/*
 * Builds the start window in code and connects it to the overlay. Begin hides this window and
 * starts a one-shot timer, whose timeout makes the overlay grab the screen and show itself. The
 * overlay's success and close signals are passed on as this window's own, so a listener needs to
 * know only this class. Both large buttons share one label size, which has to be matched again
 * after either text changes.
 */
#include "zuscreenshotselect.h"

#include "zuscreenshottool.h"
#include "zuscreenshotwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The fixed size is what the layout sees, while the button size is the nominal one that painting
// uses. With 96 and an icon of 46, the icon starts at x = (96 - 46) / 2 = 25.
ZuScreenshotToolAction *bigButton(QWidget *parent, const QString &text, const QString &icon)
{
    auto *b = new ZuScreenshotToolAction(parent);
    b->setFixedSize(96, 75);
    b->setButtonSize(96, 75);
    b->setIconSize(46, 46);
    b->setTextSpace(5);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setText(text);
    b->setIconPrefix(QStringLiteral(":/ZuScreenShot/res/img/") + icon, true);
    return b;
}
} // namespace

// The tool bar is created first and without a parent, because the overlay's constructor takes it
// and makes it its own child.
ZuScreenShotSelect::ZuScreenShotSelect(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_toolBar(new ZuScreenShotTool)
{
    setObjectName(QStringLiteral("ZuScreenShotSelect"));
    setFixedSize(294, 214);
    setAttribute(Qt::WA_TranslucentBackground);
    m_overlay = new ZuScreenshotWidget(this, m_toolBar);

    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("widgetContainer"));
    container->setFixedSize(294, 214);
    container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background-color:#2E3249;border-radius:6px;}"));
    auto *title = new QLabel(tr("ScreenShotTitle"), container);
    m_title = title;
    title->setObjectName(QStringLiteral("labTitle"));
    title->setFixedSize(120, 25);
    title->setStyleSheet(QStringLiteral("QLabel#labTitle{color: rgb(255, 255, 255);font: 25 16px \"Microsoft YaHei\";}"));
    auto *close = new QPushButton(container);
    close->setObjectName(QStringLiteral("pbClose"));
    close->setFixedSize(14, 14);
    close->setStyleSheet(QStringLiteral(
        "QPushButton#pbClose{image:url(:/ZuScreenShot/res/img/screenShot_close_trans.svg);border:0px;}"));
    auto *begin = bigButton(container, tr("Begin ScreenShot"), QStringLiteral("creenShot_cut"));
    m_begin = begin;
    begin->setObjectName(QStringLiteral("tbBegin"));
    m_back = bigButton(container, tr("Back Desktop"), QStringLiteral("creenShot_back"));
    m_back->setObjectName(QStringLiteral("tbBack"));
    ZuScreenshotToolAction::matchLabels({ m_begin, m_back });

    auto *v = new QVBoxLayout(container);
    v->setContentsMargins(0, 16, 0, 30);
    auto *row = new QHBoxLayout;
    row->addSpacing(20);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(close);
    row->addSpacing(20);
    v->addLayout(row);
    v->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(begin);
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addStretch();
    v->addLayout(buttons);

    // The local button is also named close, so the window's method has to be called through this.
    // Listeners of signalClose find the window already closed.
    connect(close, &QPushButton::clicked, this, [this] {
        this->close();
        emit signalClose();
    });
    m_timer.setSingleShot(true);
    // The grab waits 500 ms after hiding, so that this window has time to leave the screen and
    // does not end up in the picture.
    connect(begin, &QToolButton::clicked, this, [this] {
        hide();
        m_timer.start(500);
    });
    connect(&m_timer, &QTimer::timeout, m_overlay, &ZuScreenshotWidget::grabAndShow);
    connect(m_back, &QToolButton::clicked, this, &ZuScreenShotSelect::signalBack);
    connect(m_overlay, &ZuScreenshotWidget::signalsSuccess, this, &ZuScreenShotSelect::signalsSuccess);
    connect(m_overlay, &ZuScreenshotWidget::signalClose, this, &ZuScreenShotSelect::signalClose);
    // An explicit hide keeps the widget from appearing along with a parent; it has to be shown by
    // its own call.
    hide();
}

void ZuScreenShotSelect::setBackText(const QString &text)
{
    m_back->setText(text);
    ZuScreenshotToolAction::matchLabels({ m_begin, m_back });
}

void ZuScreenShotSelect::changeEvent(QEvent *event)
{
    // The back button's text follows the room window's state, which the plug-in re-sets itself.
    if (event->type() == QEvent::LanguageChange) {
        m_title->setText(tr("ScreenShotTitle"));
        m_begin->setText(tr("Begin ScreenShot"));
        ZuScreenshotToolAction::matchLabels({ m_begin, m_back });
    }
    QWidget::changeEvent(event);
}

void ZuScreenShotSelect::mousePressEvent(QMouseEvent *event)
{
    // The cursor's distance from the frame's corner: a window at (100, 100) pressed at (130, 110)
    // gives (30, 10), and dragging to (200, 150) then moves it to (170, 140).
    if (event->button() == Qt::LeftButton)
        m_offset = event->globalPos() - frameGeometry().topLeft();
}

void ZuScreenShotSelect::mouseMoveEvent(QMouseEvent *event)
{
    // Move events report no single button, so the held ones are tested through buttons().
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPos() - m_offset);
}
