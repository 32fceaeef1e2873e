/*
 * Paints a tool button by hand from image files whose names are built from a prefix and the
 * button's state. Setters store into the private object, and paintEvent and the mouse handlers
 * read it from there. A release normally becomes a checked or unchecked signal; in customise mode
 * it becomes an add, remove or select signal instead, depending on the badge rectangle that the
 * last paint stored.
 */
#include "zutoolaction.h"
#include "zutoolaction_p.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSvgRenderer>

ZuToolActionPrivate::ZuToolActionPrivate(ZuToolAction *owner)
    : owner(owner)
    , longPressTimer(this)
    , jiggleTimer(this)
{
    // Single shot, so one long press gives one startDrag; the jiggle timer repeats until stopped.
    longPressTimer.setSingleShot(true);
    longPressTimer.setInterval(1500);
    jiggleTimer.setInterval(200);
}

ZuToolActionPrivate::~ZuToolActionPrivate() = default;

ZuToolAction::ZuToolAction(QWidget *parent)
    : QToolButton(parent)
    , d(new ZuToolActionPrivate(this))
{
    QFont buttonFont = font();
    // A pixel size, because labelFont() steps down in pixels.
    buttonFont.setPixelSize(12);
    setFont(buttonFont);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::PointingHandCursor);

    connect(&d->jiggleTimer, &QTimer::timeout, this, [this] {
        // bounded(20) yields 0 to 19, so the angle lies between -10 and 9.
        d->jiggleAngle = int(QRandomGenerator::global()->bounded(20)) - 10;
        update();
    });
    // Nothing starts the long-press timer yet; its time-out is the drag start the bars may use.
    connect(&d->longPressTimer, &QTimer::timeout, this, [this] {
        // Enters the same state as setIsShake(true), so setIsShake(false) ends it too.
        d->shake = true;
        emit startDrag();
        update();
        d->jiggleTimer.start();
    });
    initConnects();
}

ZuToolAction::~ZuToolAction() { delete d; }

ZuToolActionPrivate *ZuToolAction::d_func() const { return d; }

void ZuToolAction::initConnects() { }

// Changes prefix and format together and repaints once, without the change signals that
// setStylePre() and setIsSvg() emit.
void ZuToolAction::setStypePre(const QString &prefix, bool isSvg)
{
    d->prefix = prefix;
    d->svg = isSvg;
    update();
}

QString ZuToolAction::stypePre() { return d->prefix; }
QString ZuToolAction::stylePre() { return d->prefix; }

void ZuToolAction::setStylePre(const QString &prefix)
{
    d->prefix = prefix;
    emit stylePreChanged();
}

void ZuToolAction::setIsSvg(bool isSvg)
{
    d->svg = isSvg;
    emit isSvgChanged();
}

bool ZuToolAction::isSvg() const { return d->svg; }
void ZuToolAction::updateStype() { }
void ZuToolAction::setIsPopButton(bool popButton) { d->popButton = popButton; }
bool ZuToolAction::isPopButton() { return d->popButton; }

// Hides the QAbstractButton function of the same name, which is not virtual. A call through a base
// pointer would set the base's size and leave the one used for painting unchanged.
void ZuToolAction::setIconSize(const QSize &size)
{
    d->iconSize = size;
    update();
}

QSize ZuToolAction::iconSize() { return d->iconSize; }

void ZuToolAction::setIconOffsetY(int offsetY)
{
    d->iconOffsetY = offsetY;
    update();
}

int ZuToolAction::iconOffsetY() const { return d->iconOffsetY; }
void ZuToolAction::setIsCanDrag(bool canDrag) { d->canDrag = canDrag; }
bool ZuToolAction::isCanDrag() { return d->canDrag; }
void ZuToolAction::setDefaultBackColor(const QColor &color) { d->defaultBackColor = color; }
QColor ZuToolAction::getDefaultBackColor() { return d->defaultBackColor; }
void ZuToolAction::setHoverBackColor(const QColor &color) { d->hoverBackColor = color; }
QColor ZuToolAction::getHoverBackColor() { return d->hoverBackColor; }

void ZuToolAction::setBorderRadius(double radius)
{
    d->topLeftRadius = d->topRightRadius = d->bottomLeftRadius = d->bottomRightRadius = radius;
}

void ZuToolAction::setTopLeftRadius(const double &radius) { d->topLeftRadius = radius; }
void ZuToolAction::setTopRightRadius(const double &radius) { d->topRightRadius = radius; }
void ZuToolAction::setBottomLeftRadius(const double &radius) { d->bottomLeftRadius = radius; }
void ZuToolAction::setBottomRightRadius(const double &radius) { d->bottomRightRadius = radius; }
double ZuToolAction::topLeftRadius() const { return d->topLeftRadius; }
double ZuToolAction::topRightRadius() const { return d->topRightRadius; }
double ZuToolAction::bottomLeftRadius() const { return d->bottomLeftRadius; }
double ZuToolAction::bottomRightRadius() const { return d->bottomRightRadius; }

void ZuToolAction::setBorder(int width, const QColor &color)
{
    d->borderWidth = width;
    d->borderColor = color;
}

void ZuToolAction::setSubjectText(const QString &text)
{
    d->subjectText = text;
    update();
}

QString ZuToolAction::getSubjectText() { return d->subjectText; }
void ZuToolAction::setIsCustomise(bool customise) { d->customise = customise; }
bool ZuToolAction::isCustomise() { return d->customise; }
void ZuToolAction::setInBoardTool(bool inBoardTool) { d->inBoardTool = inBoardTool; }
bool ZuToolAction::InBoardTool() { return d->inBoardTool; }
void ZuToolAction::setBoardToolFull(bool full) { d->boardToolFull = full; }
bool ZuToolAction::boardToolFull() { return d->boardToolFull; }
void ZuToolAction::setSelectedMove(bool selected) { d->selectedMove = selected; }
bool ZuToolAction::isSelectedMove() { return d->selectedMove; }
void ZuToolAction::setMoveBtnEnable(bool enable) { d->moveButtonEnable = enable; }

void ZuToolAction::setIsShake(bool shake)
{
    d->shake = shake;
    if (shake) {
        d->jiggleTimer.start();
    } else {
        d->jiggleTimer.stop();
        // A long press still pending would otherwise switch the shaking back on when it times out.
        d->longPressTimer.stop();
    }
    update();
}

bool ZuToolAction::isShake() { return d->shake; }
void ZuToolAction::setRandAngel(int angle) { d->jiggleAngle = angle; }
int ZuToolAction::randAngel() { return d->jiggleAngle; }

namespace {

// QFileInfo understands ":/" resource paths as well.
bool exists(const QString &path) { return QFileInfo::exists(path); }

// The plain path is returned without a check, so it is the last resort even if that file is
// absent.
QString withFallback(const QString &preferred, const QString &plain) { return exists(preferred) ? preferred : plain; }

} // namespace

// The button's font, a step smaller while the name is wider than the label; the panel widens a button whose
// name does not fit at the smallest step (ZuPopupTools), so a name is never cut.
QFont ZuToolAction::labelFont(int width) const
{
    QFont label = font();
    // pixelSize() is -1 for a font set in points, hence the fallback to 12.
    const int size = label.pixelSize() > 0 ? label.pixelSize() : 12;
    // If a name is 70 px wide at size 12 and 64 at 11, a width of 66 gives size 11. When nothing
    // fits, the font is left at the smallest step tried.
    for (int step = size; step >= kSmallestLabelPixels; --step) {
        label.setPixelSize(step);
        if (QFontMetrics(label).horizontalAdvance(text()) <= width)
            break;
    }
    return label;
}

// Shows the whole name on hovering while the button does not, never overriding a tooltip set from outside,
// and follows the text into another language.
void ZuToolAction::setNameTip(const QString &tip)
{
    // A tooltip that differs from the last one set here came from outside and is left alone. The
    // second test matters because this runs on every paint: an unchanged tip must not be set
    // again.
    if (toolTip() != d->nameTip || tip == d->nameTip)
        return;
    d->nameTip = tip;
    setToolTip(tip);
}

// Builds prefix, state suffix and extension: prefix "pen" as SVG gives pen_pressed.svg while held
// down and pen_select.svg while checked. Pop buttons use a "_p" set of names and have no checked
// image. Disabled images are optional and fall back to the normal one; pressed and checked images
// are used without a check.
QString ZuToolAction::imagePath() const
{
    const QString p = d->prefix;
    const QString s = d->svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (d->popButton) {
        if (!isEnabled())
            return withFallback(p + "_p_dis" + s, p + "_p" + s);
        return isDown() ? p + "_p_pressed" + s : p + "_p" + s;
    }
    if (!isEnabled())
        return withFallback(p + "_dis" + s, p + s);
    QString path;
    // Down is tested before checked, so a checked button still shows its pressed image while held.
    if (isDown())
        path = p + "_pressed" + s;
    else
        path = isChecked() ? p + "_select" + s : p + s;
    // Overrides the pressed and checked images too: in customise mode a button can look disabled
    // and yet still receive clicks.
    if (d->customise && !d->moveButtonEnable)
        path = withFallback(p + "_dis" + s, p + s);
    return path;
}

void ZuToolAction::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int w = d->iconSize.width();
    const int h = d->iconSize.height();
    const bool textUnder = toolButtonStyle() == Qt::ToolButtonTextUnderIcon;

    QRect imageRect;
    QRect labelRect;
    // A pop button has its icon at the top offset whatever its button style. With offset 8 and
    // icon height 24, its label starts at 8 + 24 + 6 = 38.
    if (d->popButton) {
        imageRect = QRect((width() - w) / 2, d->iconOffsetY, w, h);
        labelRect = QRect(0, d->iconOffsetY + h + 6, width(), 22);
    } else {
        // Without text under it the icon is centred vertically and iconOffsetY has no effect;
        // labelRect is then computed but not drawn.
        imageRect = textUnder ? QRect((width() - w) / 2, d->iconOffsetY, w, h)
                              : QRect((width() - w) / 2, (height() - h) / 2, w, h);
        labelRect = QRect(0, imageRect.top() + h + 3, width(), 17);
    }

    if (d->selectedMove) {
        painter.setPen(QPen(QColor(0, 178, 176), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width(), width());
    }

    const QString path = imagePath();
    if (d->svg) {
        // The image is loaded again on each paint, so it follows state changes with no cache to
        // invalidate. Either branch stretches it to imageRect without keeping its proportions.
        QSvgRenderer renderer(path);
        renderer.render(&painter, imageRect);
    } else {
        painter.drawPixmap(imageRect, QPixmap(path));
    }

    if (!d->subjectText.isEmpty()) {
        QFont captionFont = painter.font();
        captionFont.setPixelSize(12);
        painter.setFont(captionFont);
        painter.setPen(QColor(QStringLiteral("#fff")));
        painter.drawText(imageRect, Qt::AlignCenter, d->subjectText);
    }

    if (textUnder) {
        // On the room's bars the label lies below the button: the name is only its tooltip there.
        const bool labelShown = labelRect.top() < height();
        // For a button 40 high with offset 8 and icon height 32, the label would start at 43, so
        // it is not drawn and the name becomes the tooltip. An empty tip clears the button's own
        // earlier one.
        setNameTip(labelShown ? QString() : text());
        if (labelShown) {
            // A disabled button that is checked keeps the bright text, as does any pop button.
            const bool dimmed = !d->popButton && !isChecked() && !isDown() && !isEnabled();
            painter.setPen(QColor(dimmed ? QStringLiteral("#C5C5C5") : QStringLiteral("#fff")));
            painter.setFont(labelFont(labelRect.width()));
            painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, text());
        }
    }

    // A button without the "type" property reads as 0 and gets no badge.
    if (d->customise && property("type").toInt() >= 7) {
        QString badge = QStringLiteral(":/res/imgs/icon_addtool.svg");
        // Being on the board is tested first, so a tool already there offers removal even when the
        // board is full.
        if (d->inBoardTool)
            badge = QStringLiteral(":/res/imgs/icon_removetool.svg");
        else if (d->boardToolFull)
            badge = QStringLiteral(":/res/imgs/icon_addtool_dis1.svg");
        QSvgRenderer renderer(badge);
        renderer.render(&painter, QRectF(width() - 15, 0, 15, 15));
        // Stored in widget coordinates for mouseReleaseEvent, so the clickable area matches the
        // width at the last paint.
        d->badgeRect = QRect(width() - 25, 0, 20, 20);
    }
}

void ZuToolAction::mousePressEvent(QMouseEvent *event)
{
    QToolButton::mousePressEvent(event);
    // Only a left press inside the button's hit area records a position; pressX other than -1
    // marks such a press.
    if (event->button() == Qt::LeftButton && hitButton(event->pos())) {
        d->pressX = event->pos().x();
        d->pressY = event->pos().y();
    }
}

void ZuToolAction::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && d->canDrag && d->pressX != -1) {
        const QPoint distance = event->pos() - QPoint(d->pressX, d->pressY);
        // The Manhattan length adds both axes: a move of 6 across and 5 down counts as 11 and
        // passes Qt's default distance of 10. Setting both to -1 makes this happen once per press,
        // and later moves go to QToolButton.
        if (distance.manhattanLength() >= QApplication::startDragDistance()) {
            d->pressX = d->pressY = -1;
            return;
        }
    }
    QToolButton::mouseMoveEvent(event);
}

void ZuToolAction::mouseReleaseEvent(QMouseEvent *event)
{
    // The base call comes first because it toggles a checkable button and emits clicked(), so
    // isChecked() below reports the state after the click.
    QToolButton::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    d->longPressTimer.stop();
    // Customise mode returns before the ordinary signals, so arranging tools does not also
    // activate them.
    if (d->customise) {
        if (d->badgeRect.contains(event->pos())) {
            if (d->inBoardTool) {
                // Cleared before the signal, so its slots already find the tool unselected.
                d->selectedMove = false;
                emit removeFormToolbar();
            } else {
                emit addBoardToolbar();
            }
        } else if (d->inBoardTool) {
            d->selectedMove = !d->selectedMove;
            emit selectedMoveButton(d->selectedMove);
        }
        return;
    }
    if (isChecked())
        emit checkedPressed();
    else
        emit uncheckedPressed();
    emit released();
}

void ZuToolAction::enterEvent(QEvent *event)
{
    QToolButton::enterEvent(event);
    d->hovered = true;
    update();
}

void ZuToolAction::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    d->hovered = false;
    // Leaving the button cancels a pending long press.
    d->longPressTimer.stop();
    update();
}
