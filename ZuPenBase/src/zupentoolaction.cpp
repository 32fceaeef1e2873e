/*
 * Draws a tool button wholly by itself, without the style's button painting. Each paint fills the
 * background, asks imageFile for the picture that fits the enabled, checked and down state, scales
 * it into the icon rectangle and, with the text-under-icon style, adds the caption. The prefix
 * must be set before a picture can be found. Mouse releases go through QToolButton first and are
 * then reported as signals that carry the resulting checked state.
 */
#include "zupentoolaction.h"

#include "zupentoolaction_p.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace penbase {

namespace {
constexpr int kCaptionGap = 3;
constexpr int kCaptionHeight = 17;
} // namespace

ZuToolAction::ZuToolAction(QWidget *parent)
    : QToolButton(parent)
    , d(std::make_unique<ZuToolActionPrivate>(this))
{
    QFont buttonFont = font();
    buttonFont.setPixelSize(12);
    setFont(buttonFont);
    // Without a later change of this style no caption is drawn, and the icon is centred in the
    // height.
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::PointingHandCursor);
}

ZuToolAction::~ZuToolAction() = default;

QString ZuToolAction::stylePre() const { return d->stylePre; }

void ZuToolAction::setStylePre(const QString &prefix)
{
    d->stylePre = prefix;
    emit stylePreChanged();
}

bool ZuToolAction::isSvg() const { return d->isSvg; }

void ZuToolAction::setIsSvg(bool svg)
{
    d->isSvg = svg;
    emit isSvgChanged();
}

void ZuToolAction::mousePressEvent(QMouseEvent *event) { QToolButton::mousePressEvent(event); }

void ZuToolAction::mouseReleaseEvent(QMouseEvent *event)
{
    // The base must run first: it toggles a checkable button, and isChecked() below is meant to
    // give the state after the click. A button that is not checkable reports uncheckedPressed.
    QToolButton::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (isChecked())
        emit checkedPressed();
    else
        emit uncheckedPressed();
    emit released();
}

void ZuToolAction::mouseMoveEvent(QMouseEvent *event) { QToolButton::mouseMoveEvent(event); }

void ZuToolAction::enterEvent(QEvent *event)
{
    d->hover = true;
    update();
    QToolButton::enterEvent(event);
}

void ZuToolAction::leaveEvent(QEvent *event)
{
    d->hover = false;
    update();
    QToolButton::leaveEvent(event);
}

QString ZuToolAction::imageFile() const
{
    const QString ext = d->isSvg ? QStringLiteral(".svg") : QStringLiteral(".png");
    // Disabled is tested before checked and down, so a disabled button that is checked still gets
    // the "_dis" picture. This is the only suffix whose file is looked up first; the others are
    // returned whether or not the file exists.
    if (!isEnabled()) {
        const QString disabled = d->stylePre + QStringLiteral("_dis") + ext;
        return QFileInfo::exists(disabled) ? disabled : d->stylePre + ext;
    }
    if (isChecked())
        return d->stylePre + (isDown() ? QStringLiteral("_pressed") : QStringLiteral("_select")) + ext;
    if (isDown())
        return d->stylePre + QStringLiteral("_pressed") + ext;
    return d->stylePre + ext;
}

void ZuToolAction::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const bool highlighted = isEnabled() && (isChecked() || isDown());
    painter.fillRect(rect(), highlighted ? d->checkedColor : d->normalColor);

    const bool captioned = toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
    const int iconWidth = d->iconSize.width();
    const int iconHeight = d->iconSize.height();
    // With the default 28 by 28 icon, a button 60 wide and 48 high without caption has its icon at
    // x 16, y 10. With a caption the icon top is fixed at 9 and the caption takes y 40 to 57, so a
    // lower button cuts it off.
    const int iconTop = captioned ? d->iconTop : (height() - iconHeight) / 2;
    const QRect iconRect((width() - iconWidth) / 2, iconTop, iconWidth, iconHeight);
    const QString file = imageFile();
    painter.save();
    if (d->isSvg) {
        QSvgRenderer renderer(file);
        renderer.render(&painter, iconRect);
    } else {
        painter.drawPixmap(iconRect, QPixmap(file));
    }
    painter.restore();

    if (!captioned)
        return;
    painter.save();
    painter.setFont(font());
    const char *textColor = (isChecked() || isDown()) ? "#fff" : isEnabled() ? "#666666" : "#C5C5C5";
    painter.setPen(QColor(QLatin1String(textColor)));
    const QRect captionRect(0, iconTop + iconHeight + kCaptionGap, width(), kCaptionHeight);
    painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, text());
    painter.restore();
}

} // namespace penbase

ZuToolPenButton::ZuToolPenButton(QWidget *parent)
    : penbase::ZuToolAction(parent)
{
}

ZuToolPenButton::~ZuToolPenButton() = default;

QColor ZuToolPenButton::penColor() const { return m_penColor; }

void ZuToolPenButton::setPenColor(const QColor &color)
{
    m_penColor = color;
    update();
}

void ZuToolPenButton::paintEvent(QPaintEvent *event) { penbase::ZuToolAction::paintEvent(event); }
