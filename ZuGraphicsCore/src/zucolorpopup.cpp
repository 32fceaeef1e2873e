/*
 * A popup that picks a colour with a hue bar and a saturation and value field. A pick on the bar
 * sends the hue to the field, which redraws itself and emits hue, saturation and value together;
 * the popup builds the colour from them, writes it back into both areas and emits colorChanged.
 * The write-back cannot loop, because the setters it uses emit nothing. Both areas paint from
 * cached pixmaps, which need a size before they can be built.
 */
#include "zucolorpopup.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kMinHuePos = 0.003; // keeps the emitted hue at 358 or below

// The clamp also turns the slightly negative fraction of a colour without hue (-1 / 360) into 0,
// which is red.
QColor hueColor(double fraction) { return QColor::fromHsvF(std::clamp(fraction, 0.0, 1.0), 1.0, 1.0); }

// The pin on the 18 x 24 grid: a point at the top, rounded corners at the bottom.
QPainterPath sliderOutline()
{
    QPainterPath path;
    path.moveTo(1.158, 6.099);
    path.lineTo(9, 0);
    path.lineTo(16.842, 6.099);
    path.quadTo(18, 7, 18, 8.467);
    path.lineTo(18, 21);
    path.quadTo(18, 24, 15, 24);
    path.lineTo(3, 24);
    path.quadTo(0, 24, 0, 21);
    path.lineTo(0, 8.467);
    path.quadTo(0, 7, 1.158, 6.099);
    path.closeSubpath();
    return path;
}

// Drawn over the outline on the same grid, it leaves a rim 2 units wide at the sides and bottom
// and 3 at the tip.
QPainterPath sliderInside()
{
    QPainterPath path;
    path.moveTo(3.138, 7.641);
    path.lineTo(9, 3);
    path.lineTo(14.862, 7.641);
    path.quadTo(16, 8.5, 16, 9.993);
    path.lineTo(16, 19);
    path.quadTo(16, 22, 13, 22);
    path.lineTo(5, 22);
    path.quadTo(2, 22, 2, 19);
    path.lineTo(2, 9.993);
    path.quadTo(2, 8.5, 3.138, 7.641);
    path.closeSubpath();
    return path;
}

} // namespace

HColorArea::HColorArea(QWidget *parent)
    : QWidget(parent)
{
}

HColorArea::~HColorArea() = default;

void HColorArea::setHue(int degrees)
{
    // Here the position is the hue fraction counted from the right end of the bar, which is what
    // paintEvent expects: hue 270 gives 0.75 and puts the pin a quarter of the way from the left.
    m_huePos = degrees / 360.0;
    m_hue = int((1 - degrees / 360.0) * 360);
    repaintWhenVisible();
}

void HColorArea::setColorBarHeight(int height)
{
    m_barHeight = height;
    repaintWhenVisible();
}

void HColorArea::setColorBarRadius(int radius)
{
    m_barRadius = radius;
    repaintWhenVisible();
}

void HColorArea::setMargin(int left, int right)
{
    m_leftMargin = left;
    m_rightMargin = right;
    repaintWhenVisible();
}

void HColorArea::setSliderY(int y)
{
    m_sliderY = y;
    repaintWhenVisible();
}

void HColorArea::setSliderScale(double scale)
{
    m_sliderScale = scale;
    repaintWhenVisible();
}

void HColorArea::repaintWhenVisible()
{
    // A hidden widget is painted anyway when it is shown, so no update is needed before then.
    if (isVisible())
        update();
}

// Runs on show and on resize, so bar height, radius and margins set while the widget is hidden are
// taken up when it appears.
void HColorArea::rebuildPixmap()
{
    const int barWidth = width() - m_leftMargin - m_rightMargin;
    const int barPixmapHeight = height() * 2 / 3;
    if (barWidth <= 0 || barPixmapHeight <= 0) {
        m_huePixmap = QPixmap();
        return;
    }
    m_huePixmap = QPixmap(barWidth, barPixmapHeight);
    m_huePixmap.fill(Qt::transparent);
    QPainter painter(&m_huePixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs from right to left, so hue 0 lies at the right end and rises towards the left, matching
    // the 1 - position in pickAt and paintEvent.
    QLinearGradient gradient(barWidth, 0, 0, 0);
    for (int i = 0; i < 16; ++i)
        gradient.setColorAt(i / 16.0, hueColor(i / 16.0));
    // The loop ends at 15/16. This stop closes the colour circle with red; without it the leftmost
    // sixteenth would stay in one colour.
    gradient.setColorAt(1.0, hueColor(0.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRect(0, m_barTop, barWidth, m_barHeight), m_barRadius, m_barRadius);
}

void HColorArea::resizeEvent(QResizeEvent *event)
{
    rebuildPixmap();
    QWidget::resizeEvent(event);
}

void HColorArea::showEvent(QShowEvent *event)
{
    rebuildPixmap();
    QWidget::showEvent(event);
}

void HColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(m_leftMargin, 0, m_huePixmap);
    painter.translate(int((width() - m_leftMargin - m_rightMargin) * (1 - m_huePos)), m_sliderY);
    painter.scale(m_sliderScale, m_sliderScale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#D8D8D8")));
    painter.drawPath(sliderOutline());
    painter.setBrush(hueColor(m_huePos));
    painter.drawPath(sliderInside());
}

void HColorArea::mousePressEvent(QMouseEvent *event)
{
    pickAt(std::min(event->pos().x(), width() - m_rightMargin / 2));
}

void HColorArea::mouseMoveEvent(QMouseEvent *event) { pickAt(event->pos().x()); }

// Sets the position as a fraction from the left, then emits the hue. Inside the popup that signal
// comes back as setHue, which replaces the position with the hue fraction before the queued
// repaint runs. A pick giving 0.25 emits hue 270; setHue stores 0.75, and the pin is painted at 1
// - 0.75, where the pick was.
void HColorArea::pickAt(int x)
{
    const int span = width() - m_rightMargin;
    if (span <= 0)
        return;
    // The lower bound matters because a position of 0 would give hue 360, which QColor::fromHsv
    // does not accept.
    m_huePos = std::clamp(double(std::max(x, m_leftMargin) - m_leftMargin) / span, kMinHuePos, 1.0);
    update();
    m_hue = int((1 - m_huePos) * 360);
    emit hueChangedSignal(m_hue);
}

SVColorArea::SVColorArea(QWidget *parent)
    : QWidget(parent)
{
}

SVColorArea::~SVColorArea() = default;

// Saturation and value stay as they are but are emitted again with the new hue, so the listener
// gets a complete colour from a single signal.
void SVColorArea::hueChangedSlot(int hue)
{
    m_hue = hue;
    drawHuePixmap();
    emit svChangedSignal(m_hue, m_saturation, m_value);
    update();
}

// Emits nothing, so the popup can call it while handling svChangedSignal.
void SVColorArea::setColor(const QColor &color)
{
    m_hue = color.hsvHue();
    m_saturation = color.hsvSaturation();
    m_value = color.value();
    drawHuePixmap();
    update();
}

void SVColorArea::drawHuePixmap()
{
    if (m_size.isEmpty())
        return;
    m_huePixmap = QPixmap(m_size);
    m_huePixmap.fill(Qt::transparent);
    QPainter painter(&m_huePixmap);
    QLinearGradient gradient(0, 0, m_size.width(), 0);
    gradient.setColorAt(0, Qt::white);
    // A grey colour may report hue -1, which fromHsv treats as having no hue. Using 0 instead
    // gives the field a red edge rather than a grey one.
    gradient.setColorAt(1, QColor::fromHsv(std::max(m_hue, 0), 255, 255));
    painter.fillRect(QRect(QPoint(0, 0), m_size), gradient);
}

// Clear at the top and opaque black at the bottom. Laid over the white-to-hue pixmap it scales
// each colour by its value, which gives the HSV field. It does not depend on the hue, so only a
// resize rebuilds it.
void SVColorArea::drawValuePixmap()
{
    if (m_size.isEmpty())
        return;
    m_valuePixmap = QPixmap(m_size);
    m_valuePixmap.fill(Qt::transparent);
    QPainter painter(&m_valuePixmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QLinearGradient gradient(0, 0, 0, m_size.height());
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(QRect(QPoint(0, 0), m_size), gradient);
}

void SVColorArea::resizeEvent(QResizeEvent *event)
{
    m_size = size();
    drawHuePixmap();
    drawValuePixmap();
    QWidget::resizeEvent(event);
}

void SVColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, m_huePixmap);
    painter.drawPixmap(0, 0, m_valuePixmap);
    // The inverse of pickAt: full saturation and value put the ring at the top right corner, value
    // 0 at the bottom edge.
    const QPointF centre(m_saturation / 255.0 * width(), (255 - m_value) / 255.0 * height());
    // A light ring on the dark half and a dark one on the bright half keep it visible.
    painter.setPen(QPen(m_value <= 128 ? Qt::white : Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 6, 6);
}

void SVColorArea::mousePressEvent(QMouseEvent *event) { pickAt(event->pos()); }

void SVColorArea::mouseMoveEvent(QMouseEvent *event) { pickAt(event->pos()); }

void SVColorArea::pickAt(const QPoint &pos)
{
    if (width() <= 0 || height() <= 0)
        return;
    // In a field of 126 x 144, a click at (63, 36) gives saturation 127 and value 191, both cut to
    // whole numbers. The clamp is needed because a drag keeps delivering positions after the
    // pointer has left the widget.
    m_saturation = std::clamp(int(double(pos.x()) / width() * 255), 0, 255);
    m_value = std::clamp(int(255 - double(pos.y()) / height() * 255), 0, 255);
    emit svChangedSignal(m_hue, m_saturation, m_value);
    update();
}

ZuColorPopup::ZuColorPopup(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Creates both areas, so it has to run before the connections below.
    setupForm();
    connect(m_hArea, &HColorArea::hueChangedSignal, m_svArea, &SVColorArea::hueChangedSlot);
    connect(m_svArea, &SVColorArea::svChangedSignal, this,
        [this](int h, int s, int v) { setColor(QColor::fromHsv(h, s, v, 255)); });
}

ZuColorPopup::~ZuColorPopup() = default;

void ZuColorPopup::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuColorPopup"));
    resize(192, 216);
    setMinimumSize(192, 216);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_backWidget = new QWidget(this);
    m_backWidget->setObjectName(QStringLiteral("backWidget"));
    // The selector matches the object name set above. Renaming the widget would disable this style
    // and the one in clearBack.
    m_backWidget->setStyleSheet(QStringLiteral("#backWidget{\nbackground: #2E3249;\nborder-radius:6px;\n}"));
    outer->addWidget(m_backWidget);

    auto *column = new QVBoxLayout(m_backWidget);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(17);
    column->setContentsMargins(0, 0, 0, 0);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *svRow = new QHBoxLayout();
    svRow->setObjectName(QStringLiteral("horizontalLayout"));
    svRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_svArea = new SVColorArea(m_backWidget);
    m_svArea->setObjectName(QStringLiteral("svColorWidget"));
    m_svArea->setFixedSize(126, 144);
    svRow->addWidget(m_svArea);
    svRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(svRow);

    auto *hRow = new QHBoxLayout();
    hRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    hRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_hArea = new HColorArea(m_backWidget);
    m_hArea->setObjectName(QStringLiteral("hColorWidget"));
    m_hArea->setFixedSize(146, 25);
    hRow->addWidget(m_hArea);
    hRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(hRow);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Updates the stored colour and both areas without emitting, which lets setDefalutColor preset a
// colour unnoticed by listeners.
void ZuColorPopup::showColor(const QColor &color)
{
    m_color = color;
    m_svArea->setColor(color);
    m_hArea->setHue(color.hsvHue());
}

// Serves both outside callers and the field's own signal. colorChanged is emitted on every call,
// even when the colour is the same as before.
void ZuColorPopup::setColor(const QColor &color)
{
    showColor(color);
    emit colorChanged(color);
}

void ZuColorPopup::setDefalutColor(const QColor &color) { showColor(color); }

QColor ZuColorPopup::color() const { return m_color; }

void ZuColorPopup::clearBack()
{
    m_backWidget->setStyleSheet(QStringLiteral("#backWidget{background-color:transparent;border-radius:0px;}"));
}

HColorArea *ZuColorPopup::getHWidget() const { return m_hArea; }

SVColorArea *ZuColorPopup::getVWidget() const { return m_svArea; }
