/*
 * Draws a clickable SVG image that tells short presses from long ones and can show the hold time
 * as a growing arc. A press stores the time and swaps the image; after a short delay a timer
 * updates the elapsed time that paint turns into the arc. The release stops the timer, restores
 * the image and then emits the signal. The checkable variant replaces the release step with a
 * toggle. Times come from now(), whose replaceable clock is shared by all buttons.
 */
#include "zudelegatebutton.h"
#include "private/zuitemroles_p.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

namespace {

constexpr double kButtonWidth = 38;
constexpr int kProgressDelayMs = 300;
constexpr int kProgressTickMs = 37;

// Holds the clock in a function-local static, which is built on first use and so does not depend
// on static initialisation order. An empty function means the default clock.
std::function<qint64()> &clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

ZuDelegateButton::ZuDelegateButton(
    const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent, Qt::WindowFrameSection section)
    : QGraphicsSvgItem(parent)
    , m_delegated(delegated)
    , m_section(section)
{
    // Must come before setButtonSize, which reads the default width from the renderer created
    // here.
    setFileName(fileName);
    m_normalSvg = fileName;
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setData(ZuRole::Display, ZuRole::Hidden);
    setCacheMode(QGraphicsItem::NoCache);
    setButtonSize(QSize(int(kButtonWidth), int(kButtonWidth)));
    setCursor(Qt::ArrowCursor);
}

ZuDelegateButton::~ZuDelegateButton() = default;

int ZuDelegateButton::type() const { return kType; }

void ZuDelegateButton::setFileName(const QString &fileName)
{
    // setSharedRenderer does not take ownership, so the button is made the parent. The old
    // renderer is released only once the new one is in use.
    auto *renderer = new QSvgRenderer(fileName, this);
    setSharedRenderer(renderer);
    if (m_renderer)
        m_renderer->deleteLater(); // the item may still paint with it in this pass
    m_renderer = renderer;
    update();
}

void ZuDelegateButton::setNormalSvg(const QString &fileName) { m_normalSvg = fileName; }
QString ZuDelegateButton::getNormalSvg() const { return m_normalSvg; }
void ZuDelegateButton::setPressSvg(const QString &fileName) { m_pressSvg = fileName; }
QString ZuDelegateButton::getPressSvg() const { return m_pressSvg; }
void ZuDelegateButton::setSection(Qt::WindowFrameSection section) { m_section = section; }
Qt::WindowFrameSection ZuDelegateButton::getSection() const { return m_section; }

void ZuDelegateButton::setButtonSize(const QSize &size)
{
    // A 76 wide image and a size of 38 give the scale 0.5; the height is ignored. An unreadable
    // file has no positive width and leaves the scale alone. Changing the image does not rescale,
    // so the normal and pressed images need the same default width.
    const double width = m_renderer ? m_renderer->defaultSize().width() : 0;
    if (width > 0)
        setScale(size.width() / width);
}

void ZuDelegateButton::setShowProgressIndicator(bool show) { m_showProgress = show; }
bool ZuDelegateButton::testShowProgresIndicator() const { return m_showProgress; }
void ZuDelegateButton::setTransparentToMouseEvent(bool transparent) { m_transparentToMouse = transparent; }
bool ZuDelegateButton::buttonIsHovering() const { return m_hovering; }
QGraphicsItem *ZuDelegateButton::delegated() const { return m_delegated; }
bool ZuDelegateButton::isPressed() const { return m_pressed; }
qint64 ZuDelegateButton::elapsedMs() const { return m_elapsedMs; }

void ZuDelegateButton::setClock(std::function<qint64()> clock) { clockOverride() = std::move(clock); }

qint64 ZuDelegateButton::now()
{
    if (clockOverride())
        return clockOverride()();
    // Starts at the first call, so a value means something only as a difference from another one.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

void ZuDelegateButton::acceptUnlessTransparent(QGraphicsSceneMouseEvent *event)
{
    // Qt offers an ignored press to the next item below.
    if (m_transparentToMouse)
        event->ignore();
    else
        event->accept();
}

void ZuDelegateButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsSvgItem::paint(painter, option, widget);
    if (!m_pressed || !m_showProgress)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, 3));
    // Capped at a full circle: 600 ms gives 0.5 and a span of -2880, half a turn clockwise.
    const double part = double(qMin(m_elapsedMs, kLongClickMs)) / kLongClickMs;
    // Qt counts arcs in 1/16 degree, counter-clockwise from 3 o'clock: start at 12, run clockwise.
    painter->drawArc(boundingRect().adjusted(3, 3, -3, -3), 90 * 16, -int(part * 360 * 16));
    painter->restore();
}

void ZuDelegateButton::hoverEnterEvent(QGraphicsSceneHoverEvent *) { m_hovering = true; }
void ZuDelegateButton::hoverLeaveEvent(QGraphicsSceneHoverEvent *) { m_hovering = false; }

void ZuDelegateButton::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_showProgress) {
        // A click shorter than the delay shows no arc. After a quick second press the first shot
        // can fire during that press, so the timer id is checked too: a second startTimer would
        // overwrite the id of the first, which could then not be killed.
        QTimer::singleShot(kProgressDelayMs, this, [this] {
            if (m_pressed && m_progressTimer == -1)
                m_progressTimer = startTimer(kProgressTickMs);
        });
    }
    m_pressed = true;
    if (!m_pressSvg.isEmpty())
        setFileName(m_pressSvg);
    m_pressTime = now();
    acceptUnlessTransparent(event);
    update();
}

void ZuDelegateButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_progressTimer != -1) {
        killTimer(m_progressTimer);
        m_progressTimer = -1;
    }
    // Reset so that the next press does not begin with the arc of this one.
    m_elapsedMs = 0;
    m_pressed = false;
    if (!m_normalSvg.isEmpty())
        setFileName(m_normalSvg);
    acceptUnlessTransparent(event);
    update();
    // Measured afresh, because m_elapsedMs lags behind by up to a tick and stays 0 without the
    // progress timer. 1199 ms is a click, 1200 ms a long click. Slots run after the state has been
    // reset.
    if (now() - m_pressTime >= kLongClickMs)
        emit longClicked();
    else
        emit clicked(false);
}

void ZuDelegateButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_progressTimer) {
        QGraphicsSvgItem::timerEvent(event);
        return;
    }
    // Counted from the press, not from the timer's start, so the arc first appears already partly
    // filled.
    m_elapsedMs = now() - m_pressTime;
    update();
}

ZuCheckDelegateButton::ZuCheckDelegateButton(
    const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent, Qt::WindowFrameSection section)
    : ZuDelegateButton(fileName, delegated, parent, section)
{
}

ZuCheckDelegateButton::~ZuCheckDelegateButton() = default;

int ZuCheckDelegateButton::type() const { return kType; }

void ZuCheckDelegateButton::setChecked(bool checked)
{
    m_checked = checked;
    // Without a file for the new state the current image stays. No signal is emitted here, so code
    // can set the state without causing a click.
    const QString file = checked ? m_pressSvg : m_normalSvg;
    if (!file.isEmpty())
        setFileName(file);
    update();
}

bool ZuCheckDelegateButton::isChecked() const { return m_checked; }

void ZuCheckDelegateButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    ZuDelegateButton::paint(painter, option, widget);
}

void ZuCheckDelegateButton::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    ZuDelegateButton::hoverEnterEvent(event);
}
void ZuCheckDelegateButton::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    ZuDelegateButton::hoverLeaveEvent(event);
}

void ZuCheckDelegateButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base handler is not called, since it would restore the normal image and emit
    // clicked(false) or longClicked.
    m_pressed = false;
    acceptUnlessTransparent(event);
    // Toggled before the signal, so isChecked() agrees with the emitted value.
    setChecked(!m_checked);
    emit clicked(m_checked);
}

void ZuCheckDelegateButton::timerEvent(QTimerEvent *event) { ZuDelegateButton::timerEvent(event); }
