/*
 * Paints icon buttons by hand and lines up three of them in a bar that reports clicks as signals.
 * The setters only store sizes and the icon prefix, and paintEvent reads them on each repaint.
 * Label size is settled in two steps: each button finds the largest step that fits its own text,
 * then matchLabels stores the smallest result as a cap in the whole group. The cap is not
 * recomputed when a text changes, so matchLabels has to be called after setText.
 */
#include "zuscreenshottool.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QSvgRenderer>

class ZuScreenshotToolActionPrivate
{
public:
    // Size used for painting; it may differ from the widget's real size, as in the tool bar, where
    // it is 70 wide on buttons of 60.
    QSize nominal{1, 1};
    QSize icon{1, 1};
    int textSpace = 2;
    QString prefix;
    bool svg = false;
    // Upper limit set by matchLabels, so that neighbours draw at one size.
    int labelCap = kLargestLabel;

    static constexpr int kLargestLabel = 15;
    static constexpr int kSmallestLabel = 10;
};

ZuScreenshotToolAction::ZuScreenshotToolAction(QWidget *parent)
    : QToolButton(parent), d(new ZuScreenshotToolActionPrivate)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::PointingHandCursor);
}

// Defined here because the scoped pointer can delete the private class only where that class is
// complete.
ZuScreenshotToolAction::~ZuScreenshotToolAction() = default;

void ZuScreenshotToolAction::setButtonSize(int w, int h) { d->nominal = QSize(w, h); }
void ZuScreenshotToolAction::setIconSize(int w, int h) { d->icon = QSize(w, h); }
void ZuScreenshotToolAction::setTextSpace(int space) { d->textSpace = space; }

void ZuScreenshotToolAction::setIconPrefix(const QString &prefix, bool svg)
{
    d->prefix = prefix;
    d->svg = svg;
    update();
}

namespace {
// Measuring and painting both take their font from here, so a text that was found to fit is drawn
// at the same width.
QFont labelFont(QFont f, int pixels)
{
    f.setPixelSize(pixels);
    f.setFamily(QStringLiteral("Microsoft YaHei"));
    return f;
}

// The largest step at which the text fits the width; a label wider than the button shrinks instead of being cut.
int fittedPixels(const QFont &font, const QString &text, int width)
{
    // Goes down from 15 one pixel at a time and stops at 10, even if the text is still too wide
    // there.
    int pixels = ZuScreenshotToolActionPrivate::kLargestLabel;
    while (pixels > ZuScreenshotToolActionPrivate::kSmallestLabel
        && QFontMetrics(labelFont(font, pixels)).horizontalAdvance(text) > width)
        --pixels;
    return pixels;
}
} // namespace

// The nominal width can exceed the button's: the text has the smaller of the two.
int ZuScreenshotToolAction::labelPixels() const
{
    return std::min(d->labelCap, fittedPixels(font(), text(), std::min(d->nominal.width(), width())));
}

void ZuScreenshotToolAction::matchLabels(const QList<ZuScreenshotToolAction *> &buttons)
{
    int pixels = ZuScreenshotToolActionPrivate::kLargestLabel;
    for (ZuScreenshotToolAction *button : buttons) {
        // The old cap is lifted before measuring; otherwise a size could only ever shrink from one
        // call to the next. Buttons that fit 15, 12 and 14 all end up with a cap of 12.
        button->d->labelCap = ZuScreenshotToolActionPrivate::kLargestLabel;
        pixels = std::min(pixels, button->labelPixels());
    }
    for (ZuScreenshotToolAction *button : buttons) {
        button->d->labelCap = pixels;
        button->update();
    }
}

void ZuScreenshotToolAction::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QString file = d->prefix + (isDown() ? "_p_pressed" : "_p") + (d->svg ? ".svg" : ".png");
    const QRect iconRect((d->nominal.width() - d->icon.width()) / 2, 5, d->icon.width(), d->icon.height());
    if (d->svg)
        QSvgRenderer(file).render(&p, iconRect);
    else
        p.drawPixmap(iconRect, QPixmap(file));
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
        const QFont f = labelFont(p.font(), labelPixels());
        const int textWidth = std::min(d->nominal.width(), width());
        p.setFont(f);
        p.setPen(QColor("#fff"));
        // The text starts below the icon: 5 + 36 + 2 = 43 in the tool bar. Its width is the same
        // minimum that labelPixels measures against.
        const QRect textRect(0, 5 + d->icon.height() + d->textSpace, textWidth,
                             d->nominal.height() - d->icon.height());
        p.drawText(textRect, Qt::AlignHCenter, text());
    }
}

void ZuScreenshotToolAction::mouseReleaseEvent(QMouseEvent *event)
{
    // Emitted before the base class handles the release, so isChecked() still gives the state from
    // before the click toggles it.
    if (event->button() == Qt::LeftButton)
        emit isChecked() ? checkedPressed() : uncheckedPressed();
    QToolButton::mouseReleaseEvent(event);
}

ZuScreenShotTool::ZuScreenShotTool(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZuScreenShotTool"));
    setFixedSize(260, 75);
    setStyleSheet(QString());
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes up the spare width and pushes the buttons to the far end of the
    // bar.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const auto button = [this, layout](const char *name, const QString &icon) {
        auto *b = new ZuScreenshotToolAction(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(60, 75);
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setButtonSize(70, 75);
        b->setIconSize(36, 36);
        b->setTextSpace(2);
        b->setIconPrefix(QStringLiteral(":/ZuScreenShot/res/img/") + icon, true);
        layout->addWidget(b);
        return b;
    };
    m_full = button("tbFullBtn", QStringLiteral("screenShot_full"));
    m_cancel = button("tbCancelButton", QStringLiteral("screenShot_close"));
    m_ok = button("tbOkButton", QStringLiteral("screenShot_insert"));
    retranslate();
    connect(m_full, &QToolButton::clicked, this, &ZuScreenShotTool::signalScreenShotFull);
    connect(m_cancel, &QToolButton::clicked, this, [this] { emit signalScreenShotClicked(false); });
    // Insert is disabled before the signal goes out, so a second click cannot start another save;
    // it stays disabled until setInsertEnabled(true).
    connect(m_ok, &QToolButton::clicked, this, [this] {
        m_ok->setEnabled(false);
        emit signalScreenShotClicked(true);
    });
}

void ZuScreenShotTool::setInsertEnabled(bool enabled) { m_ok->setEnabled(enabled); }

void ZuScreenShotTool::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ZuScreenShotTool::retranslate()
{
    m_full->setText(tr("Fullscreen"));
    m_cancel->setText(tr("Cancel"));
    m_ok->setText(tr("Insert"));
    // Matched only after all three texts are set, since each of them can lower the common size.
    ZuScreenshotToolAction::matchLabels({ m_full, m_cancel, m_ok });
}
