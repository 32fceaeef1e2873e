/*
 * Lets the user choose a framed piece of a picture and saves it as a PNG. ImageClipHelper keeps
 * the picture and frame rectangles twice: committed ones, and live ones that paintEvent draws. A
 * press picks what will move, each move rebuilds a live rectangle from the committed one, and the
 * release commits it; zooming updates both picture rectangles at once. ZuImageClip needs initUI
 * before setImage, and its Submit button runs saveClip, which writes the file and then accepts the
 * dialog.
 */
#include "zuimageclip.h"

#include "zubordershadow.h"
#include "zupanel.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QDir>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int kHandleRadius = 3;
constexpr int kFrameSide = 150;

// Compares squared distances, so no root is needed: with radius 3 an offset of (2, 2) gives 8 and
// hits, (3, 1) gives 10 and misses.
bool near(const QPoint &position, const QPoint &point)
{
    const QPoint d = position - point;
    return d.x() * d.x() + d.y() * d.y() <= kHandleRadius * kHandleRadius;
}

} // namespace

ImageClipHelper::ImageClipHelper(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    grabGesture(Qt::PinchGesture);
}

ImageClipHelper::~ImageClipHelper() = default;

// Picture and frame are centred on rect(), so the widget needs its final size first. At 329 x 213
// the centre is (164, 106) and the frame runs from (90, 32) to (239, 181).
void ImageClipHelper::setImage(const QString &path)
{
    m_loadedImage = QImage(path);
    m_scaled = m_loadedImage;
    m_imageRect = m_scaled.rect();
    m_imageRect.moveCenter(rect().center());
    m_imageRectLive = m_imageRect;
    m_clipRect = QRect(0, 0, kFrameSide, kFrameSide);
    m_clipRect.moveCenter(rect().center());
    m_clipRectLive = m_clipRect;
    update();
}

QImage ImageClipHelper::clipImage() const
{
    QImage clip(m_clipRect.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and drawImage leaves those beyond the picture untouched.
    clip.fill(Qt::transparent);
    QPainter painter(&clip);
    // Turns the frame from widget into picture coordinates: with the picture's corner at (-35, 6)
    // and the frame's at (90, 32), the piece starts at (125, 26). Both sizes are equal, so nothing
    // is scaled here; the zoom is already in m_scaled.
    painter.drawImage(clip.rect(), m_scaled, m_clipRect.translated(-m_imageRect.topLeft()));
    return clip;
}

// Pulls an edge back to the bound, then recomputes the neighbouring edge from the new side length.
// Example in bounds of 329 x 213: handle 1 dragged by -40 from (90, 32)-(239, 181) gives left 50
// and top -8. Top becomes 0, the height 182 and left 239 - 182 = 57. As QRect's edges are
// inclusive, the frame is then 183 wide and 182 high.
QRect ImageClipHelper::constrainClip(const QRect &b, QRect r, int region)
{
    if (b.contains(r))
        return r;
    switch (region) {
    // The bottom right corner is the anchor. Each line works on what the lines before it left, so
    // their order matters.
    case 1:
        if (r.left() < b.left()) { r.setLeft(b.left()); r.setTop(r.bottom() - r.width()); }
        if (r.left() > b.right()) { r.setLeft(b.right()); r.setTop(r.bottom() - r.width()); }
        if (r.top() < b.top()) { r.setTop(b.top()); r.setLeft(r.right() - r.height()); }
        if (r.top() > b.bottom()) { r.setTop(b.bottom()); r.setLeft(r.right() - r.height()); }
        break;
    // Regions 2 and 3 both hold the bottom left corner. They differ in the axis corrected first,
    // which is the one that drives the drag in mouseMoveEvent.
    case 2:
        if (r.top() < b.top()) { r.setTop(b.top()); r.setRight(r.left() + r.height()); }
        if (r.top() > b.bottom()) { r.setTop(b.bottom()); r.setRight(r.left() + r.height()); }
        if (r.right() > b.right()) { r.setRight(b.right()); r.setTop(r.bottom() - r.width()); }
        if (r.right() < b.left()) { r.setRight(b.left()); r.setTop(r.bottom() - r.width()); }
        break;
    case 3:
        if (r.right() > b.right()) { r.setRight(b.right()); r.setTop(r.bottom() - r.width()); }
        if (r.right() < b.left()) { r.setRight(b.left()); r.setTop(r.bottom() - r.width()); }
        if (r.top() < b.top()) { r.setTop(b.top()); r.setRight(r.left() + r.height()); }
        if (r.top() > b.bottom()) { r.setTop(b.bottom()); r.setRight(r.left() + r.height()); }
        break;
    // The left middle handle resizes like the bottom left corner, with the top right corner fixed.
    case 4:
    case 6:
        if (r.left() < b.left()) { r.setLeft(b.left()); r.setBottom(r.top() + r.width()); }
        if (r.left() > b.right()) { r.setLeft(b.right()); r.setBottom(r.top() + r.width()); }
        if (r.bottom() > b.bottom()) { r.setBottom(b.bottom()); r.setLeft(r.right() - r.height()); }
        if (r.bottom() < b.top()) { r.setBottom(b.top()); r.setLeft(r.right() - r.height()); }
        break;
    // The top left corner is fixed here and in region 7, which corrects the vertical axis first.
    case 5:
    case 8:
        if (r.right() > b.right()) { r.setRight(b.right()); r.setBottom(r.top() + r.width()); }
        if (r.right() < b.left()) { r.setRight(b.left()); r.setBottom(r.top() + r.width()); }
        if (r.bottom() > b.bottom()) { r.setBottom(b.bottom()); r.setRight(r.left() + r.height()); }
        if (r.bottom() < b.top()) { r.setBottom(b.top()); r.setRight(r.left() + r.height()); }
        break;
    case 7:
        if (r.bottom() > b.bottom()) { r.setBottom(b.bottom()); r.setRight(r.left() + r.height()); }
        if (r.bottom() < b.top()) { r.setBottom(b.top()); r.setRight(r.left() + r.height()); }
        if (r.right() > b.right()) { r.setRight(b.right()); r.setBottom(r.top() + r.width()); }
        if (r.right() < b.left()) { r.setRight(b.left()); r.setBottom(r.top() + r.width()); }
        break;
    // Moves only, so the size is kept. Right and bottom are corrected last and win if the frame is
    // larger than the bounds.
    case InsideFrame:
        if (r.left() < b.left()) r.moveLeft(b.left());
        if (r.left() > b.right()) r.moveLeft(b.right());
        if (r.top() < b.top()) r.moveTop(b.top());
        if (r.top() > b.bottom()) r.moveTop(b.bottom());
        if (r.right() < b.left()) r.moveRight(b.left());
        if (r.right() > b.right()) r.moveRight(b.right());
        if (r.bottom() < b.top()) r.moveBottom(b.top());
        if (r.bottom() > b.bottom()) r.moveBottom(b.bottom());
        break;
    default:
        break;
    }
    return r;
}

// Also sets the pointer. It runs on a left press, so the shape changes then and not while
// hovering.
int ImageClipHelper::hitTest(const QPoint &position)
{
    const QRect &c = m_clipRect;
    const QPoint centre = c.center();
    // The order fixes the region numbers (index + 1) on which the switches in mouseMoveEvent and
    // constrainClip rely.
    const struct {
        QPoint point;
        Qt::CursorShape cursor;
    } handles[] = {
        { c.topLeft(), Qt::SizeFDiagCursor }, { QPoint(centre.x(), c.top()), Qt::SizeVerCursor },
        { c.topRight(), Qt::SizeBDiagCursor }, { QPoint(c.left(), centre.y()), Qt::SizeHorCursor },
        { QPoint(c.right(), centre.y()), Qt::SizeHorCursor }, { c.bottomLeft(), Qt::SizeBDiagCursor },
        { QPoint(centre.x(), c.bottom()), Qt::SizeVerCursor }, { c.bottomRight(), Qt::SizeFDiagCursor },
    };
    // Handles are tested before the inside, because their points lie on the frame itself and
    // contains() would claim them.
    for (int i = 0; i < 8; ++i) {
        if (near(position, handles[i].point)) {
            setCursor(handles[i].cursor);
            return i + 1;
        }
    }
    if (c.contains(position)) {
        setCursor(Qt::PointingHandCursor);
        return InsideFrame;
    }
    setCursor(Qt::ArrowCursor);
    return Outside;
}

void ImageClipHelper::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressPos = event->pos();
    m_region = hitTest(event->pos());
}

void ImageClipHelper::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // The next drag starts from these rectangles, and clipImage sees a drag only once they are
    // set.
    m_clipRect = m_clipRectLive;
    m_imageRect = m_imageRectLive;
}

void ImageClipHelper::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // During a pinch the mouse moves are dropped, so that one gesture does not zoom and drag
    // together.
    if (m_pinching || !(event->buttons() & Qt::LeftButton) || !m_pressed || m_region == None)
        return;
    // This is the whole distance since the press, applied to the committed rectangle each time.
    // Dragging past a bound and back therefore restores the frame instead of piling up
    // corrections.
    m_dragDelta = event->pos() - m_pressPos;
    const int dx = m_dragDelta.x();
    const int dy = m_dragDelta.y();
    // The picture is not held in any bounds; where it no longer covers the frame, clipImage stays
    // transparent.
    if (m_region == Outside) {
        m_imageRectLive = m_imageRect;
        m_imageRectLive.moveCenter(m_imageRect.center() + m_dragDelta);
        update();
        return;
    }
    QRect &r = m_clipRectLive;
    r = m_clipRect;
    switch (m_region) {
    case InsideFrame: r.moveCenter(m_clipRect.center() + m_dragDelta); break;
    // One axis drives both edges so that the sides change equally. Handle 1 ignores dy: dx = 10
    // takes a frame of 150 x 150 to 140 x 140.
    case 1: r.setTopLeft(QPoint(r.left() + dx, r.top() + dx)); break;
    // The top middle handle also moves the right edge: dy = -10 raises the top by 10 and widens
    // the frame by 10 to the right.
    case 2: r.setTopRight(QPoint(r.right() - dy, r.top() + dy)); break;
    case 3: r.setTopRight(QPoint(r.right() + dx, r.top() - dx)); break;
    case 4:
    case 6: r.setBottomLeft(QPoint(r.left() + dx, r.bottom() - dx)); break;
    case 5:
    case 8: r.setBottomRight(QPoint(r.right() + dx, r.bottom() + dx)); break;
    case 7: r.setBottomRight(QPoint(r.right() + dy, r.bottom() + dy)); break;
    default: break;
    }
    // The bounds are the widget, not the picture, so the frame may reach beyond the picture.
    r = constrainClip(rect(), r, m_region);
    update();
}

void ImageClipHelper::wheelEvent(QWheelEvent *event)
{
    QWidget::wheelEvent(event);
    // Only the sign of the turn counts, not its size. One event is one step of a tenth, within
    // half to four times the loaded size.
    applyZoom(event->angleDelta().y() > 0 ? qMin(m_zoom + 1, kMaxZoom) : qMax(m_zoom - 1, kMinZoom));
}

bool ImageClipHelper::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gesture = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gesture->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted) {
                m_pinchLast = 10;
                m_pinching = true;
            } else if (pinch->state() == Qt::GestureUpdated) {
                // The total factor starts at 1.0, hence the 10 in m_pinchLast. Only the change
                // since the last update is added: 1.3 gives 13 - 10 = 3 steps, a following 1.5
                // gives 2 more.
                const int v = int(pinch->totalScaleFactor() * 10);
                const int zoom = qBound(kMinZoom, m_zoom + (v - m_pinchLast), kMaxZoom);
                m_pinchLast = v;
                applyZoom(zoom);
            } else if (pinch->state() == Qt::GestureFinished) {
                m_pinchLast = 10;
                m_pinching = false;
            }
        }
    }
    return QWidget::event(event);
}

void ImageClipHelper::applyZoom(int zoom)
{
    m_zoom = zoom;
    // The zoom counts tenths: a width of 333 at zoom 15 gives 4995, then 499.5, rounded to 500.
    const int width = qRound(qRound(double(m_loadedImage.width()) * m_zoom) / 10.0);
    const int height = qRound(qRound(double(m_loadedImage.height()) * m_zoom) / 10.0);
    // Scaling starts from the loaded image, not from the last result, so repeated zooming does not
    // add up blur.
    m_scaled = m_loadedImage.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint centre = m_imageRect.center();
    // The size comes from the scaled image, as KeepAspectRatio may leave one side smaller than
    // asked.
    m_imageRect = m_scaled.rect();
    m_imageRect.moveCenter(centre);
    m_imageRectLive = m_imageRect;
    update();
}

// The picture is drawn twice: first under a dark veil over the whole widget, then again at full
// brightness through a round clip. The circle is only a view; clipImage returns the full rectangle
// of the frame.
void ImageClipHelper::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(m_imageRectLive, m_scaled);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), QColor(0, 0, 0, 0xA0));
    QPainterPath window;
    window.addEllipse(m_clipRectLive.x(), m_clipRectLive.y(), m_clipRectLive.height(), m_clipRectLive.height());
    painter.setClipPath(window);
    painter.drawImage(m_imageRectLive, m_scaled);
}

ZuImageClip::ZuImageClip(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
}

// The shadow is deleted by hand; before initUI the pointer is null and the delete does nothing.
ZuImageClip::~ZuImageClip() { delete m_shadow; }

void ZuImageClip::initUI()
{
    setWindowFlags(windowFlags() | Qt::WindowFlags(0x80d));
    setWindowFlags(windowFlags() | Qt::WindowFlags(0x40800));
    ZuRetranslate::bind(this, [this] { setWindowTitle(tr("ZuHeaderUpload")); });
    setObjectName(QStringLiteral("ZuHeaderUpload"));
    const ZuPersonal::Panel panel = ZuPersonal::buildPanel(this, QSize(476, 354));
    m_shadow = panel.shadow;
    m_widgetContainer = panel.container;
    QVBoxLayout *column = panel.column;

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 17, 0, 0);
    titleRow->setSpacing(0);
    titleRow->addStretch();
    auto *title = new QLabel(m_widgetContainer);
    ZuRetranslate::bind(title, [this, title] { title->setText(windowTitle()); }); // after the dialog's own
    title->setObjectName(QStringLiteral("labTopbarTitle"));
    title->setFixedHeight(17);
    title->setStyleSheet(QStringLiteral("QLabel#labTopbarTitle{font-size: 13px;font-family:\"Microsoft YaHei\";"
                                        "font-weight: 40;color: #FFFFFF;}"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_pbClose = new QPushButton(m_widgetContainer);
    m_pbClose->setObjectName(QStringLiteral("pbClose"));
    m_pbClose->setFixedSize(20, 20);
    m_pbClose->setStyleSheet(
        QStringLiteral("QPushButton#pbClose{image:url(:/ZuPersonalCenter/res/img/Close2.svg);border:0px;}"));
    titleRow->addWidget(m_pbClose);
    titleRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addLayout(titleRow);
    column->addStretch();

    auto *pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(0, 12, 0, 20);
    pictureRow->setSpacing(0);
    pictureRow->addStretch();
    m_clipHelper = new ImageClipHelper(m_widgetContainer);
    // ImageClipHelper::setImage centres on this size, so it is fixed before any picture arrives.
    m_clipHelper->setFixedSize(329, 213);
    pictureRow->addWidget(m_clipHelper);
    pictureRow->addStretch();
    column->addLayout(pictureRow);
    column->addStretch();

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 12, 0, 20);
    buttonRow->setSpacing(0);
    buttonRow->addStretch();
    m_pbCancel = ZuPersonal::button(QStringLiteral("pbCancel"), { "ZuImageClip", "Cancel" },
        ZuPersonal::ButtonStyle::Outline, QSize(106, 30), m_widgetContainer);
    buttonRow->addWidget(m_pbCancel);
    buttonRow->addItem(new QSpacerItem(13, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pbSubmit = ZuPersonal::button(QStringLiteral("pbSubmit"), { "ZuImageClip", "Submit" },
        ZuPersonal::ButtonStyle::Filled, QSize(106, 30), m_widgetContainer);
    buttonRow->addWidget(m_pbSubmit);
    buttonRow->addStretch();
    column->addLayout(buttonRow);

    connect(m_pbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuImageClip::saveClip);
}

// Before initUI there is no helper: this call does nothing, and image() returns a null image.
void ZuImageClip::setImage(const QString &path)
{
    if (m_clipHelper)
        m_clipHelper->setImage(path);
}

QImage ZuImageClip::image() const { return m_clipHelper ? m_clipHelper->clipImage() : QImage(); }

// The file name is fixed, so each save replaces the one before. PNG keeps the transparent parts of
// the clip.
void ZuImageClip::saveClip()
{
    const QDir folder(QStringLiteral("%1/cacheHeader")
                          .arg(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
    if (!folder.exists())
        QDir().mkpath(folder.absolutePath());
    const QPixmap clip = QPixmap::fromImage(image());
    m_savedPath = QStringLiteral("%1/header.png").arg(folder.absolutePath());
    clip.save(m_savedPath, "png");
    // Comes last, so that m_savedPath is set when the accepted dialog returns to its caller.
    accept();
}
