/*
 * Turns one base path into a style sheet with an image per button state, so Qt does the painting.
 * Clicks pass through clickedSlot, which may drop them before buttonClicked; Qt's own clicked
 * signal stays unthrottled. The image files are looked up only in setImagePath, so one added later
 * goes unnoticed until it runs again.
 */
#include "zuimagebutton.h"
#include "zutooltip.h"

#include <QFileInfo>
#include <QImage>

ZuImageButton::ZuImageButton(const QString &basePath, QWidget *parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    if (!basePath.isEmpty())
        setImagePath(basePath, QStringLiteral("svg"));
    connect(this, &QPushButton::clicked, this, &ZuImageButton::clickedSlot);
}

ZuImageButton::~ZuImageButton() = default;

void ZuImageButton::setImagePath(const QString &basePath, const QString &extension)
{
    m_imagePath = basePath;
    // The path is read without an extension here, so Qt's image reader tries the suffixes it
    // supports. An unreadable image has size 0 x 0, and the button with it.
    setFixedSize(QImage(basePath).size());

    const QString ext = extension.isEmpty() ? QString() : QStringLiteral(".") + extension;
    auto state = [&](const char *word, const QString &fallback) {
        const QString candidate = QStringLiteral("%1_%2").arg(basePath, QLatin1String(word)) + ext;
        return QFileInfo::exists(candidate) ? candidate : fallback;
    };
    const QString normal = basePath + ext;
    // Each fallback is resolved before the states that use it. With only mic.svg and mic_press.svg
    // present, check and checkhover give mic_press.svg, while hover, disable and checkdisable give
    // mic.svg.
    const QString pressed = state("press", normal);
    const QString checked = state("check", pressed);
    const QString checkedHover = state("checkhover", checked);
    const QString hover = state("hover", normal);
    const QString disabled = state("disable", normal);
    const QString checkedDisabled = state("checkdisable", disabled);

    const QString body = QStringLiteral(
        "{background:transparent;border: 0px;border-radius:0px;image: url(\"%1\");background-repeat: repeat;}");
    QString sheet;
    // Order matters: among equally specific rules that match, the later one wins, so pressed beats
    // hover and disabled beats both.
    sheet += QStringLiteral("QPushButton") + body.arg(normal);
    sheet += QStringLiteral("QPushButton:hover") + body.arg(hover);
    sheet += QStringLiteral("QPushButton:pressed") + body.arg(pressed);
    sheet += QStringLiteral("QPushButton:!enabled") + body.arg(disabled);
    sheet += QStringLiteral("QPushButton:checked") + body.arg(checked);
    sheet += QStringLiteral("QPushButton:checked:hover") + body.arg(checkedHover);
    sheet += QStringLiteral("QPushButton:checked:!enabled") + body.arg(checkedDisabled);
    setStyleSheet(sheet);
}

void ZuImageButton::setReduceFrequency(bool on, int ms)
{
    m_reduceFrequency = on;
    m_reduceIntervalMs = ms;
    m_throttleTimer.setInterval(ms);
    // Single shot, or the timer would stay active after its first start and clickedSlot would drop
    // every later click.
    m_throttleTimer.setSingleShot(true);
}

void ZuImageButton::setTipInfo(const QString &text, Qt::Alignment alignment)
{
    if (!m_toolTip)
        m_toolTip = new ZuToolTip(this);
    m_toolTip->setTipInfo(text, alignment);
    m_toolTip->bind(this);
}

void ZuImageButton::clickedSlot()
{
    if (!m_reduceFrequency) {
        emit buttonClicked();
        return;
    }
    // Such a click is dropped, not postponed: with 1000 ms, clicks at 0, 400 and 1100 emit at 0
    // and 1100.
    if (m_throttleTimer.isActive())
        return;
    emit buttonClicked();
    m_throttleTimer.start();
}
