/*
 * Shows an eraser-width slider with a clear button beside it. The entries of m_widths are spread
 * evenly over a fixed track; setEraseWidth places the handle from a width, and dragging turns the
 * handle's position back into a width, sent by eraseWidthChanged. m_handlePos is the shared state:
 * the mouse handlers move it, and painting derives the handle's square and the two track colours
 * from it. m_widths must not be empty, since the steps divide by its size.
 */
#include "zuerasepopup.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// Side of the square around the handle's centre in which a press grabs it, however small the
// handle is drawn.
constexpr int kGrabSide = 32;

// Scales the handle down from the eraser width: 30 gives 10 and 100 gives 20.
int handleDiameter(int width) { return width < 65 ? width / 3 : width / 5; }

QRect handleSquare(const QPoint &centre, int width)
{
    const int diameter = handleDiameter(width);
    return QRect(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
}

} // namespace

struct ZuErasePopup::Form
{
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *emptyBtn = nullptr;
};

ZuErasePopup::ZuErasePopup(QWidget *parent)
    : ZuPenPopupWidget(parent)
    , ui(new Form)
{
    setupForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

// Form holds only pointers; the widgets and layouts in it are freed through their Qt parents.
ZuErasePopup::~ZuErasePopup() { delete ui; }

void ZuErasePopup::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuErasePopup"));
    resize(268, 42);
    setMinimumSize(266, 40);
    setMaximumSize(268, 42);
    setStyleSheet(QStringLiteral("QWidget#ZuErasePopup\n{\n\tbackground: #2E3249;\n\tborder-radius:6px;\n}"));
    setWindowTitle(QCoreApplication::translate("ZuErasePopup", "Form"));

    ui->verticalLayout_2 = new QVBoxLayout(this);
    ui->verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    ui->verticalLayout_2->setSpacing(0);
    ui->verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout = new QVBoxLayout();
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->widget = new QWidget(this);
    ui->widget->setObjectName(QStringLiteral("widget"));
    ui->widget->setFixedSize(266, 40);
    ui->horizontalLayout_2 = new QHBoxLayout(ui->widget);
    ui->horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    ui->horizontalLayout_2->setSpacing(0);
    ui->horizontalLayout_2->setContentsMargins(0, 0, 10, 0);
    ui->horizontalLayout_2->addItem(new QSpacerItem(217, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->emptyBtn = new QPushButton(ui->widget);
    ui->emptyBtn->setObjectName(QStringLiteral("emptyBtn"));
    ui->emptyBtn->setFixedSize(36, 36);
    ui->emptyBtn->setStyleSheet(
        QStringLiteral("QPushButton#emptyBtn\n{\n\tborder:none;\n\timage:url(:/pen/res/imgs/icon_clearall2.svg);\n}\n"
                       "QPushButton#emptyBtn:pressed\n{\n\tborder:none;\n"
                       "\timage:url(:/pen/res/imgs/icon_clearall2_pressed.svg);\n\n}\n"));
    ui->horizontalLayout_2->addWidget(ui->emptyBtn);
    ui->verticalLayout->addWidget(ui->widget);
    ui->verticalLayout_2->addLayout(ui->verticalLayout);
    // Connects emptyBtn's clicked signal to on_emptyBtn_clicked by object name, so it has to run
    // after the names are set, and renaming either one breaks the link.
    QMetaObject::connectSlotsByName(this);
}

int ZuErasePopup::eraseWidth() const { return m_eraseWidth; }

// Emits no signal. A width not in the list is stored as given, but the handle goes to the first
// position.
void ZuErasePopup::setEraseWidth(int width)
{
    m_eraseWidth = width;
    updateDragRect(width);
    update();
}

void ZuErasePopup::showErase(const QPoint &point)
{
    // Leaves 18 pixels between the popup's bottom and the point: at height 42, a point at y = 500
    // puts the top at 440.
    move(point.x(), point.y() - height() - 18);
    show();
    activateWindow();
}

void ZuErasePopup::on_emptyBtn_clicked() { emit clearScene(); }

int ZuErasePopup::getIndex(int width) const { return std::max(0, m_widths.indexOf(width)); }

// The width uses the integer step (19 on a 195 track), the handle the fractional one (19.5), so at
// some positions the drawn size belongs to the neighbouring width.
int ZuErasePopup::getWidth(const QPoint &point) const
{
    const int step = m_trackRect.width() / m_widths.size();
    // A track narrower than the number of widths gives step 0, which would otherwise be a division
    // by zero below.
    if (step <= 0)
        return m_widths.first();
    // At x = 53 on the track starting at 15, 38 / 19 gives index 2, while the fractional step
    // gives 38 / 19.5, index 1.
    return getWidth((point.x() - m_trackRect.left()) / step);
}

// An index outside the list yields the first width.
int ZuErasePopup::getWidth(int index) const { return m_widths.value(index, m_widths.first()); }

void ZuErasePopup::updateDragRect(int width)
{
    const double step = double(m_trackRect.width()) / m_widths.size();
    // With a step of 19.5, index 4 puts the centre at x = 15 + 78 = 93, y = 21 + 2 = 23.
    const QPoint centre(int(m_trackRect.left() + getIndex(width) * step), m_trackRect.top() + m_trackRect.height() / 2);
    m_handlePos = centre;
    m_handleRect = handleSquare(centre, width);
}

void ZuErasePopup::updateDragRect(const QPoint &point)
{
    const double step = double(m_trackRect.width()) / m_widths.size();
    const int index = step > 0 ? int((point.x() - m_trackRect.left()) / step) : 0;
    m_handleRect = handleSquare(point, getWidth(index));
}

void ZuErasePopup::resizeEvent(QResizeEvent *event)
{
    // The track is set here, so a width given before the first show gets its handle position now.
    m_trackRect = QRect(15, 21, 195, 4);
    updateDragRect(m_eraseWidth);
    update();
    ZuPenPopupWidget::resizeEvent(event);
}

void ZuErasePopup::paintEvent(QPaintEvent *event)
{
    {
        QStyleOption option;
        option.initFrom(this);
        // The inner scope ends this painter before the next one opens, as a widget takes one
        // active painter at a time.
        QPainter background(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &background, this);
    }
    QWidget::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#FF2E3249")));
    painter.drawRoundedRect(QRect(0, 0, 266, 42), 10, 10);

    QRect chosen = m_trackRect;
    // The track is split at the handle: at x = 93 the chosen part is 78 wide and the rest 117,
    // together 195.
    chosen.setWidth(m_handlePos.x() - m_trackRect.left());
    painter.setBrush(QColor(QStringLiteral("#FF2C7DFB")));
    painter.drawRoundedRect(chosen, 2, 2);
    QRect rest = m_trackRect;
    rest.moveLeft(m_handlePos.x());
    rest.setWidth(m_trackRect.left() + m_trackRect.width() - m_handlePos.x());
    painter.setBrush(QColor(QStringLiteral("#FF3E456B")));
    painter.drawRoundedRect(rest, 2, 2);

    // The mouse handlers change only m_handlePos, so the handle's square is brought up to date
    // here; the next press tests against it.
    updateDragRect(m_handlePos);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(m_handleRect, m_handleRect.width() / 2.0, m_handleRect.width() / 2.0);
}

void ZuErasePopup::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        QRect grab(0, 0, kGrabSide, kGrabSide);
        grab.moveCenter(m_handleRect.center());
        if (grab.contains(event->pos())) {
            m_pressPos = event->pos();
            m_handleGrabbed = true;
        }
    }
    ZuPenPopupWidget::mousePressEvent(event);
}

void ZuErasePopup::reportWidthAt(const QPoint &point)
{
    const int width = getWidth(point);
    // A drag within one width's band stays silent; only a change is emitted.
    if (width == m_eraseWidth)
        return;
    m_eraseWidth = width;
    emit eraseWidthChanged(width);
}

void ZuErasePopup::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && m_handleGrabbed) {
        const int x = event->pos().x();
        // The right limit keeps the index in the list. At x = 205 the handle is at 204 and 189 /
        // 19 gives 9, the last of ten widths; from 205 on, 190 / 19 would give 10 and fall back to
        // the first width. Beyond the limits the handle stays where it was.
        if (m_trackRect.left() <= x && x <= m_trackRect.left() - 5 + m_trackRect.width())
            m_handlePos = QPoint(x - 1, height() / 2);
        reportWidthAt(m_handlePos);
        update();
    }
    ZuPenPopupWidget::mouseMoveEvent(event);
}

void ZuErasePopup::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        // A drag that ends on the clear button's area puts the handle back at the x where it was
        // grabbed, and that position is then reported.
        if (m_handleGrabbed && (m_clearButtonRect.contains(event->pos()) || m_clearButtonRect.contains(m_handlePos)))
            m_handlePos = QPoint(m_pressPos.x(), height() / 2);
        reportWidthAt(m_handlePos);
        update();
    }
    // Cleared on the release of any button, so a new drag needs a new left press on the handle.
    m_pressed = false;
    m_handleGrabbed = false;
    ZuPenPopupWidget::mouseReleaseEvent(event);
}
