/*
 * Freezes a picture of the screen, lets the user select, resize and move an area on it, and writes
 * that part to a file. grabAndShow feeds startScreenShot, which resets the state and arms the
 * overlay; a left press then starts a selection and the release completes it, after which presses
 * drag its edges, corners or inside. Mouse and area coordinates are those of the widget, and
 * imageRect converts them to pixels of the grab for painting and saving. The area exists only
 * after the first startScreenShot, so the event handlers that use it check for it.
 */
#include "zuscreenshotwidget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QSvgRenderer>

#include "zuscreenshotsave.h"
#include "zuscreenshottool.h"

namespace {

// One chooser for the whole process, held in a function-local static. While it is empty, the
// standard dialog is used, so setting an empty function brings the dialog back.
ZuScreenshotWidget::SaveFileChooser &saveFileChooser()
{
    static ZuScreenshotWidget::SaveFileChooser chooser;
    return chooser;
}

QString askSaveFileName(const QString &proposed)
{
    if (saveFileChooser())
        return saveFileChooser()(proposed);
    return QFileDialog::getSaveFileName(nullptr, QCoreApplication::translate("ZuScreenshotWidget", "保存"), proposed,
        QStringLiteral("Images (*.png *.jpg);"));
}

bool makeFolderOf(const QString &path)
{
    // Creates missing parent folders too, and also succeeds when the folder already exists.
    return QFileInfo(path).absoluteDir().mkpath(QStringLiteral("."));
}

} // namespace

bool zuSaveImageBySuffix(const QImage &image, const QString &path)
{
    // The suffix is compared in lower case, so "a.JPG" is written as JPEG, while "a" or "a.bmp"
    // gets PNG data under the given name.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const char *format = (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "jpg" : "png";
    QImageWriter writer(path, format);
    return !image.isNull() && writer.write(image);
}

void ZuScreenshotWidget::setSaveFileChooser(SaveFileChooser chooser) { saveFileChooser() = std::move(chooser); }

ZuScreenshotWidget::ZuScreenshotWidget(QWidget *parent, ZuScreenShotTool *toolBar)
    : QWidget(parent), m_toolBar(toolBar)
{
    // The Tool flag makes the overlay a window of its own despite its parent, so it can be shown
    // while the start window is hidden.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    // Without tracking, moves would arrive only with a button held, and the cursor could not show
    // the zone under it.
    setMouseTracking(true);
    m_toolBar->setParent(this);
    m_toolBar->hide();
    connect(this, &ZuScreenshotWidget::signalsSaveScreen, this, &ZuScreenshotWidget::saveScreen);
    connect(m_toolBar, &ZuScreenShotTool::signalScreenShotClicked, this, [this](bool isOk) {
        m_toolBarSuppressed = false;
        if (isOk) {
            emit signalsSaveScreen();
        } else {
            close();
            emit signalClose();
        }
    });
    connect(m_toolBar, &ZuScreenShotTool::signalScreenShotFull, this, [this] {
        // Set before the repaint, because painting a selection places the tool bar and would show
        // it again.
        m_toolBarSuppressed = true;
        m_toolBar->hide();
        m_area->setStart(0, 0);
        m_area->setEnd(width(), height());
        m_painted = m_area->rect();
        // Painted at once rather than queued, since saving follows directly.
        repaint();
        saveFullScreen();
    });
}

ZuScreenshotWidget::~ZuScreenshotWidget() = default;

// Width and height are the overlay's size in widget coordinates and must not be zero. The grab may
// have more pixels: one of 3840 across a width of 1920 gives a scale of 2.
void ZuScreenshotWidget::startScreenShot(const QPixmap &grab, int width, int height)
{
    m_toolBarSuppressed = false;
    QPixmap mouse(30, 30);
    // The inner block ends the painter before the pixmap becomes a cursor; the hot spot (15, 15)
    // is the middle of the 30 by 30 picture.
    mouse.fill(Qt::transparent);
    {
        QPainter p(&mouse);
        QSvgRenderer(QStringLiteral(":/ZuScreenShot/res/img/screenShot_mouse_select.svg")).render(&p);
    }
    setCursor(QCursor(mouse, 15, 15));

    m_toolBar->hide();
    // Armed means that the next left press starts a new selection. Armed, selecting and selected
    // exclude one another.
    m_armed = true;
    m_selecting = false;
    m_hasSelection = false;

    m_grab = grab;
    m_sx = double(grab.width()) / width;
    m_sy = double(grab.height()) / height;
    m_width = width;
    m_height = height;

    // The conversion to 32 bits per pixel is what allows a line to be read as QRgb values. Each
    // colour drops to 60 percent, 200 becoming 120, while m_grab keeps full brightness for the
    // selected part.
    m_dark = grab.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < m_dark.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_dark.scanLine(y));
        for (int x = 0; x < m_dark.width(); ++x)
            line[x] = qRgba(int(qRed(line[x]) * 0.6), int(qGreen(line[x]) * 0.6), int(qBlue(line[x]) * 0.6), 255);
    }
    // The dark picture is the window's background brush, so it is filled in before paintEvent
    // draws the selection over it.
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(m_dark));
    setPalette(pal);
    setAutoFillBackground(true);

    // The bounds are the last valid coordinates, 1919 for a width of 1920. A later start reuses
    // the area, so a pointer from area() stays valid between screenshots.
    if (!m_area)
        m_area = std::make_unique<ZuScreenShotArea>(width - 1, height - 1);
    else
        m_area->setBounds(width - 1, height - 1);
}

void ZuScreenshotWidget::grabAndShow()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen->geometry();
    // Taken before the overlay is shown, so the picture does not contain the overlay itself.
    const QPixmap grab = screen->grabWindow(0, 0, 0, geometry.width(), geometry.height());
    setGeometry(geometry);
    startScreenShot(grab, geometry.width(), geometry.height());
    raise();
    showFullScreen();
}

QRect ZuScreenshotWidget::imageRect() const
{
    // Fractions are cut off, not rounded: at a scale of 1.5, x = 101 becomes 151. Without an area
    // the result is empty.
    const QRect r = m_area ? m_area->rect() : QRect();
    return QRect(int(r.x() * m_sx), int(r.y() * m_sy), int(r.width() * m_sx), int(r.height() * m_sy));
}

ZuScreenShotArea::Zone ZuScreenshotWidget::zoneAt(const QPoint &p) const
{
    // Inside wins over the border, so an edge or corner is found only for points that isInside
    // rejects. The area must exist.
    if (m_area->isInside(p.x(), p.y()))
        return ZuScreenShotArea::Inside;
    if (m_area->isNearBorder(p.x(), p.y()))
        return m_area->hitTest(p);
    return ZuScreenShotArea::None;
}

void ZuScreenshotWidget::setZoneCursor(ZuScreenShotArea::Zone zone)
{
    switch (zone) {
    case ZuScreenShotArea::Inside: setCursor(Qt::SizeAllCursor); break;
    case ZuScreenShotArea::LeftEdge:
    case ZuScreenShotArea::RightEdge: setCursor(Qt::SizeHorCursor); break;
    case ZuScreenShotArea::TopEdge:
    case ZuScreenShotArea::BottomEdge: setCursor(Qt::SizeVerCursor); break;
    case ZuScreenShotArea::TopLeftCorner:
    case ZuScreenShotArea::BottomRightCorner: setCursor(Qt::SizeFDiagCursor); break;
    case ZuScreenShotArea::TopRightCorner:
    case ZuScreenShotArea::BottomLeftCorner: setCursor(Qt::SizeBDiagCursor); break;
    case ZuScreenShotArea::None: setCursor(Qt::ArrowCursor); break;
    }
}

void ZuScreenshotWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_area)
        return;
    const QPoint p = event->pos();
    if (m_armed) {
        m_armed = false;
        m_selecting = true;
        m_area->setStart(p.x(), p.y());
    } else if (m_selecting) {
        m_area->setStart(p.x(), p.y());
    }
    if (!m_hasSelection)
        return;
    const ZuScreenShotArea::Zone zone = zoneAt(p);
    const int w = m_area->width(), h = m_area->height();
    // Prepares a resize: the start becomes the corner that stays put, and m_ref keeps the
    // coordinate that an edge drag must not change. For the left edge of an area from (100, 100)
    // to (300, 200), the start is (300, 100) and m_ref is (100, 200), so dragging to x = 150 sets
    // the end to (150, 200).
    const auto fix = [this](const QPoint &start, const QPoint &ref) {
        m_area->setStart(start.x(), start.y());
        m_ref = ref;
    };
    switch (zone) {
    case ZuScreenShotArea::Inside: m_ref = p; break;
    case ZuScreenShotArea::RightEdge:
    case ZuScreenShotArea::BottomEdge: fix(m_area->topLeft(), m_area->bottomRight()); break;
    case ZuScreenShotArea::LeftEdge: fix(m_area->topRight(), m_area->bottomLeft()); break;
    case ZuScreenShotArea::TopEdge: fix(m_area->bottomLeft(), m_area->topRight()); break;
    // For corners, the start is placed one width and height away from the cursor: with a size of
    // 200 by 100, a press at (302, 203) puts it at (102, 103).
    case ZuScreenShotArea::BottomRightCorner: fix(QPoint(p.x() - w, p.y() - h), QPoint(p.x() - w, p.y() - h)); break;
    case ZuScreenShotArea::TopLeftCorner: fix(QPoint(p.x() + w, p.y() + h), QPoint(p.x() + w, p.y() + h)); break;
    case ZuScreenShotArea::BottomLeftCorner: fix(QPoint(p.x() + w, p.y() - h), QPoint(p.x() + w, p.y() - h)); break;
    case ZuScreenShotArea::TopRightCorner: fix(QPoint(p.x() - w, p.y() + h), QPoint(p.x() - w, p.y() + h)); break;
    case ZuScreenShotArea::None: break;
    }
    // A press outside the selection stores None, so dragging from there changes nothing.
    m_mode = zone;
    setZoneCursor(zone);
}

void ZuScreenshotWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_area)
        return;
    const QPoint p = event->pos();
    if (m_selecting && (event->buttons() & Qt::LeftButton))
        m_area->setEnd(p.x(), p.y());
    if (m_hasSelection) {
        // The zone's cursor is overridden during a drag, so the shape stays the same even when the
        // pointer leaves the edge.
        setZoneCursor(zoneAt(p));
        if (m_mode != ZuScreenShotArea::None)
            setZoneCursor(m_mode);
        const ZuScreenShotArea &a = *m_area;
        switch (m_mode) {
        case ZuScreenShotArea::RightEdge:
            // A dragged side stops 14 short of the opposite one and so never crosses it: with the
            // left side at 100, a cursor at 90 gives 114. The other edges and corners follow the
            // same rule.
            m_ref.setX(std::max(p.x(), a.middleLeft().x() + 14));
            m_area->setEnd(m_ref.x(), m_ref.y());
            break;
        case ZuScreenShotArea::LeftEdge:
            m_ref.setX(std::min(p.x(), a.middleRight().x() - 14));
            m_area->setEnd(m_ref.x(), m_ref.y());
            break;
        case ZuScreenShotArea::BottomEdge:
            m_ref.setY(std::max(p.y(), a.topMiddle().y() + 14));
            m_area->setEnd(m_ref.x(), m_ref.y());
            break;
        case ZuScreenShotArea::TopEdge:
            m_ref.setY(std::min(p.y(), a.bottomMiddle().y() - 14));
            m_area->setEnd(m_ref.x(), m_ref.y());
            break;
        case ZuScreenShotArea::BottomRightCorner:
            m_area->setEnd(std::max(p.x(), a.bottomLeft().x() + 14), std::max(p.y(), a.topRight().y() + 14));
            break;
        case ZuScreenShotArea::TopRightCorner:
            m_area->setEnd(std::max(p.x(), a.topLeft().x() + 14), std::min(p.y(), a.bottomRight().y() - 14));
            break;
        case ZuScreenShotArea::BottomLeftCorner:
            m_area->setEnd(std::min(p.x(), a.bottomRight().x() - 14), std::max(p.y(), a.topLeft().y() + 14));
            break;
        case ZuScreenShotArea::TopLeftCorner:
            m_area->setEnd(std::min(p.x(), a.topRight().x() - 14), std::min(p.y(), a.bottomLeft().y() - 14));
            break;
        case ZuScreenShotArea::Inside:
            m_area->moveBy(p.x() - m_ref.x(), p.y() - m_ref.y());
            // The reference moves along, so each event shifts the area only by the distance since
            // the previous one.
            m_ref = p;
            break;
        case ZuScreenShotArea::None: break;
        }
    }
    update();
}

void ZuScreenshotWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_area)
        return;
    if (event->button() == Qt::LeftButton) {
        if (m_selecting) {
            // Completes the first drag; the repaint requested below then brings up the tool bar.
            m_area->setEnd(event->pos().x(), event->pos().y());
            m_selecting = false;
            m_hasSelection = true;
        }
        m_mode = ZuScreenShotArea::None;
        update();
    } else if (event->button() == Qt::RightButton && m_hasSelection) {
        // A right click drops the finished selection and arms the overlay again without closing
        // it. During the first drag it is ignored, as nothing is selected yet.
        m_hasSelection = false;
        m_selecting = false;
        m_armed = true;
        m_area->setStart(0, 0);
        m_area->setEnd(0, 0);
        m_toolBar->hide();
        update();
    }
}

void ZuScreenshotWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_hasSelection) {
        hide();
        emit screenOk(true);
    }
}

void ZuScreenshotWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit hideScreenShot();
    }
    if (!m_hasSelection || !m_area)
        return;
    // Both corners are read before either is changed, so the selection moves by one without
    // changing size. A step over the screen's edge is refused: with a width of 1920, a right side
    // at 1919 stays where it is.
    const QPoint tl = m_area->topLeft(), br = m_area->bottomRight();
    QPoint d;
    switch (event->key()) {
    case Qt::Key_Left: if (tl.x() - 1 >= 0) d = QPoint(-1, 0); break;
    case Qt::Key_Up: if (tl.y() - 1 >= 0) d = QPoint(0, -1); break;
    case Qt::Key_Right: if (br.x() + 1 <= m_width - 1) d = QPoint(1, 0); break;
    case Qt::Key_Down: if (br.y() + 1 <= m_height - 1) d = QPoint(0, 1); break;
    default: return;
    }
    if (d.isNull())
        return;
    m_area->setStart(tl.x() + d.x(), tl.y() + d.y());
    m_area->setEnd(br.x() + d.x(), br.y() + d.y());
    update();
}

void ZuScreenshotWidget::paintEvent(QPaintEvent *)
{
    if (!m_area)
        return;
    QPainter p(this);
    // Draws the bright part of the grab over the dark background, then the frame and the handles.
    const auto pass = [this, &p](bool withToolBar) {
        m_painted = m_area->rect();
        p.drawPixmap(m_painted, m_grab, imageRect());
        p.setPen(QPen(QColor("#2C7DFB"), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_painted);
        p.setBrush(Qt::white);
        const ZuScreenShotArea &a = *m_area;
        for (const QPoint &h : {a.middleRight(), a.middleLeft()})
            p.drawEllipse(h.x() - 7, h.y(), 14, 14);
        for (const QPoint &h : {a.bottomMiddle(), a.topMiddle()})
            p.drawEllipse(h.x(), h.y() - 7, 14, 14);
        // The circles are 14 wide and shifted by half of that, so one for a corner at (100, 100)
        // starts at (93, 93) and is centred on it.
        for (const QPoint &h : {a.bottomRight(), a.topRight(), a.bottomLeft(), a.topLeft()})
            p.drawEllipse(h.x() - 7, h.y() - 7, 14, 14);
        // Placed during painting, so the bar follows each change of the selection; it is left out
        // while the first drag is still going on.
        if (withToolBar)
            placeToolBar();
    };
    if (m_selecting)
        pass(false);
    if (m_hasSelection)
        pass(true);
}

void ZuScreenshotWidget::placeToolBar()
{
    const ZuScreenShotArea &a = *m_area;
    // Lines up the bar's right side with the selection's: a right side at 600 and a bar of 260
    // give x = 340.
    const int x = a.bottomRight().x() - m_toolBar->width();
    switch (a.toolBarPlace()) {
    case ZuScreenShotArea::Below: m_toolBar->move(x, a.bottomRight().y() + 7); break;
    case ZuScreenShotArea::InsideTop: m_toolBar->move(x, a.topLeft().y() + 7); break;
    default: m_toolBar->move(x, a.topLeft().y() - m_toolBar->height() + 7); break;
    }
    if (!m_toolBarSuppressed)
        m_toolBar->show();
}

// Insert: the selection as a PNG in the picture cache; a failed save is announced with an empty path.
void ZuScreenshotWidget::saveScreen()
{
    const QString path = tr("%1/imageCache/screenshot/ScreenShot%2.PNG")
                             .arg(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    // The folder comes first, because saving does not create it. The copy is taken in grab pixels,
    // so the file keeps the screen's full resolution.
    const bool ok = makeFolderOf(path) && m_grab.copy(imageRect()).save(path, "png");
    emit signalsSuccess(ok ? path : QString());
    close();
}

void ZuScreenshotWidget::saveFullScreen()
{
    // The overlay stays on top of other windows, so it is closed before the dialog opens. Closing
    // keeps the grab and the area, which are still needed for the copy below.
    close();
    const QString proposed = tr("%1/%2%3.PNG")
                                 .arg(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                     QCoreApplication::translate("ZuScreenshotWidget", "截图"),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString name = askSaveFileName(proposed);
    // An empty name means that the dialog was cancelled; the method then ends without any signal.
    if (name.isEmpty() || !makeFolderOf(name))
        return;
    // Success is announced through the saved window's signal, not this class's signalsSuccess, so
    // receivers of an inserted picture are not told. A failed write announces nothing.
    if (zuSaveImageBySuffix(m_grab.copy(imageRect()).toImage(), name))
        emit ZuScreenShotSave::instance()->signalsSuccess(name);
}
