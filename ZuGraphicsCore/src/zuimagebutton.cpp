/*
 * Draws a push button through a style sheet with one image per state, and adds an optional click
 * throttle and tooltip. setImagePath looks for the state files once and writes the sheet, so Qt
 * switches images by itself afterwards. A click travels from QPushButton::clicked to clickedSlot,
 * which decides whether buttonClicked goes out, so only buttonClicked is throttled, not clicked.
 */
#include "zuimagebutton.h"

#include "zugraphicscoretooltip.h"

#include <QFileInfo>
#include <QImage>

namespace graphicscore {

ZuImageButton::ZuImageButton(const QString &path, QWidget *parent)
    : QPushButton(parent)
{
    m_throttleTimer.setSingleShot(true);
    m_throttleTimer.setInterval(m_reduceIntervalMs);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    if (!path.isEmpty())
        setImagePath(path, QStringLiteral("svg"));
    connect(this, &QPushButton::clicked, this, &ZuImageButton::clickedSlot);
}

ZuImageButton::~ZuImageButton() = default;

void ZuImageButton::setImagePath(const QString &path, const QString &suffix)
{
    m_imagePath = path;
    // path goes in without ext; Qt then tries the extensions it can read. An image that fails to
    // load has size 0x0, and the button is fixed at that size.
    setFixedSize(QImage(path).size());

    const QString ext = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    auto state = [&](const char *word, const QString &fallback) {
        const QString candidate = path + QLatin1Char('_') + QLatin1String(word) + ext;
        return QFileInfo::exists(candidate) ? candidate : fallback;
    };
    const QString normal = path + ext;
    // Order matters, as each result may be the fallback of a later one. With only a.svg and
    // a_press.svg present, press, check and checkhover use a_press.svg, the others a.svg.
    const QString press = state("press", normal);
    const QString check = state("check", press);
    const QString checkHover = state("checkhover", check);
    const QString hover = state("hover", normal);
    const QString disable = state("disable", normal);
    const QString checkDisable = state("checkdisable", disable);

    const QString body = QStringLiteral(
        "{background:transparent;border: 0px;border-radius:0px;image: url(\"%1\");background-repeat: repeat;}");
    QString sheet;
    // Among rules of equal weight the last one that matches wins: pressed must follow hover,
    // because a pressed button is usually hovered too. The two-state checked rules outweigh the
    // single ones.
    sheet += QStringLiteral("QPushButton") + body.arg(normal);
    sheet += QStringLiteral("QPushButton:hover") + body.arg(hover);
    sheet += QStringLiteral("QPushButton:pressed") + body.arg(press);
    sheet += QStringLiteral("QPushButton:!enabled") + body.arg(disable);
    sheet += QStringLiteral("QPushButton:checked") + body.arg(check);
    sheet += QStringLiteral("QPushButton:checked:hover") + body.arg(checkHover);
    sheet += QStringLiteral("QPushButton:checked:!enabled") + body.arg(checkDisable);
    setStyleSheet(sheet);
}

void ZuImageButton::setReduceFrequency(bool on, int milliseconds)
{
    m_reduceFrequency = on;
    m_reduceIntervalMs = milliseconds;
    m_throttleTimer.setInterval(milliseconds);
    m_throttleTimer.setSingleShot(true);
}

void ZuImageButton::setTipInfo(const QString &text, Qt::Alignment alignment)
{
    if (!m_toolTip)
        m_toolTip = new ZuGraphicscoreToolTip(this);
    m_toolTip->setTipInfo(text, alignment);
    m_toolTip->bind(this);
}

void ZuImageButton::clickedSlot()
{
    if (!m_reduceFrequency) {
        emit buttonClicked();
        return;
    }
    // Clicks in the interval are dropped, not postponed, and do not extend it. At 1000 ms, clicks
    // at 0, 400 and 1100 emit for the first and the third.
    if (m_throttleTimer.isActive())
        return;
    emit buttonClicked();
    m_throttleTimer.start();
}

} // namespace graphicscore
