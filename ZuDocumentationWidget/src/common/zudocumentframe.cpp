/*
 * Converts window places and sizes between screens whose content areas differ in width. The
 * sender's side describes a window together with its parent's size, and the receiver multiplies by
 * its own content width over the sender's. Width alone sets the ratio, for y and height too.
 * Placement remembers the normal place and, on request, a received size, and restore brings the
 * window back to them.
 */
#include "zudocumentframe.h"

#include <QDebug>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ZuDocumentFrame {

namespace {

// A received place or size scaled to this screen; false beyond kMaxPixels (or not a number), where no
// window can be and where the int of it would overflow.
bool toPixels(double value, int *pixels)
{
    // isfinite comes first because a NaN would pass the comparison. The conversion below cuts
    // towards zero: 10.9 gives 10.
    if (!std::isfinite(value) || std::abs(value) > kMaxPixels)
        return false;
    *pixels = int(value);
    return true;
}

} // namespace

QJsonObject positionObject(const QWidget *window, const QString &boardId)
{
    // Without a parent the content size is sent as 0, which scaledPosition refuses as a width.
    const QWidget *content = window->parentWidget();
    return QJsonObject { { QStringLiteral("boardId"), boardId }, { QStringLiteral("x"), window->x() },
        { QStringLiteral("y"), window->y() }, { QStringLiteral("pWidth"), content ? content->width() : 0 },
        { QStringLiteral("pHeight"), content ? content->height() : 0 } };
}

QJsonObject sizeObject(const QWidget *window, const QSize &viewSize, const QString &boardId)
{
    // The size sent is that of the view, not of the window; scaledWindowSize adds the frame's
    // share on the receiving side.
    const QWidget *content = window->parentWidget();
    return QJsonObject { { QStringLiteral("width"), viewSize.width() }, { QStringLiteral("height"), viewSize.height() },
        { QStringLiteral("pWidth"), content ? content->width() : 0 },
        { QStringLiteral("pHeight"), content ? content->height() : 0 }, { QStringLiteral("boardId"), boardId } };
}

bool scaledPosition(const QWidget *window, int x, int y, int pWidth, QPoint *result)
{
    const QWidget *content = window->parentWidget();
    if (pWidth <= 0 || !content)
        return false;
    // With a content width of 960 here and 1920 at the sender the ratio is 0.5, so (300, 200)
    // becomes (150, 100).
    const double r = double(content->width()) / pWidth;
    int px = 0;
    int py = 0;
    if (!toPixels(x * r, &px) || !toPixels(y * r, &py))
        return false;
    *result = QPoint(px, py);
    return true;
}

bool boardMovePosition(const QWidget *window, const QJsonObject &data, QPoint *result)
{
    // This message carries the sender's content width under "width". A missing key reads 0 and is
    // refused, which also keeps the division below valid.
    const double w = data.value(QStringLiteral("width")).toDouble();
    const QWidget *content = window->parentWidget();
    if (w <= 0 || !content)
        return false;
    const double r = content->width() / w;
    int px = 0;
    int py = 0;
    if (!toPixels(data.value(QStringLiteral("x")).toDouble() * r, &px)
        || !toPixels(data.value(QStringLiteral("y")).toDouble() * r, &py))
        return false;
    *result = QPoint(px, py);
    return true;
}

bool scaledWindowSize(const QWidget *window, int width, int height, int pWidth, int bottomHeight, QSize *result)
{
    const QWidget *content = window->parentWidget();
    if (pWidth <= 0 || !content)
        return false;
    // The extra 10 and bottomHeight are added unscaled. For 800 x 600 at ratio 0.5 and a
    // bottomHeight of 40 the result is 410 x 340.
    const double r = double(content->width()) / pWidth;
    int w = 0;
    int h = 0;
    if (!toPixels(width * r, &w) || !toPixels(height * r, &h))
        return false;
    *result = QSize(w + 10, bottomHeight + h);
    return true;
}

// On false some fields of g may already be written, so the caller must not use it then.
bool recordGeometry(const QJsonObject &record, const QSize &area, Geometry *g)
{
    const int pWidth = record.value(QStringLiteral("pWidth")).toInt();
    if (pWidth <= 0)
        return false;
    const double ratio = double(area.width()) / pWidth;
    // The window's share of the content width, rounded to two decimals. A record of width 950 and
    // pWidth 1920 gives 960 / 1920 = 0.5; in an area of 960 x 540 that makes titleH 27, width 480
    // and height 270 + 27 = 297.
    const double scale
        = QString::number((double(record.value(QStringLiteral("width")).toInt()) + 10) / pWidth, 'f', 2).toDouble();
    g->titleH = int(area.height() / 20.0);
    return toPixels(area.width() * scale, &g->width) && toPixels(area.height() * scale + g->titleH, &g->height)
        && toPixels(record.value(QStringLiteral("x")).toInt() * ratio, &g->x)
        && toPixels(record.value(QStringLiteral("y")).toInt() * ratio, &g->y);
}

QPoint clampedIntoParent(const QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    if (!parent)
        return window->pos();
    // The far edge is applied last and wins: a window 1000 wide in a parent 800 wide gets x =
    // -200.
    int x = std::max(0, window->x());
    if (x > parent->width() - window->width())
        x = parent->width() - window->width();
    int y = std::max(0, window->y());
    if (y > parent->height() - window->height())
        y = parent->height() - window->height();
    return QPoint(x, y);
}

// Only stores the place for restore and does not move the window. A refused position leaves
// normalPos as it was.
bool Placement::setPosition(const QWidget *window, int x, int y, int pWidth, const char *who)
{
    if (!scaledPosition(window, x, y, pWidth, &normalPos)) {
        qWarning() << who << ": position with content width" << pWidth << "ignored";
        return false;
    }
    return true;
}

bool Placement::setScaleInfo(int width, int height, int pWidth, int pHeight, bool keep, const char *who)
{
    if (pWidth <= 0) {
        qWarning() << who << ": size with content width" << pWidth << "ignored";
        return false;
    }
    // The return value tells whether the size is usable; it is remembered for restore only with
    // keep.
    if (keep) {
        m_kept[0] = width;
        m_kept[1] = height;
        m_kept[2] = pWidth;
        m_kept[3] = pHeight;
    }
    return true;
}

void Placement::applyScale(QWidget *window, int width, int height, int pWidth, int bottomHeight)
{
    QSize target;
    if (!scaledWindowSize(window, width, height, pWidth, bottomHeight, &target))
        return;
    // resize cannot go below the minimum size, so the minimum is lowered to the target where
    // needed; it is not raised.
    window->setMinimumSize(window->minimumSize().boundedTo(target));
    window->resize(target);
}

void Placement::restore(QWidget *window, int bottomHeight)
{
    // A kept width of 0 means nothing is kept. A kept size is used once and then cleared, so the
    // next restore falls back to normalSize.
    if (m_kept[0] != 0) {
        applyScale(window, m_kept[0], m_kept[1], m_kept[2], bottomHeight);
        std::fill(std::begin(m_kept), std::end(m_kept), 0);
    } else {
        window->resize(normalSize);
    }
    window->move(normalPos);
}

} // namespace ZuDocumentFrame
