#pragma once
// What the PDF and office windows share of their frame: the position and size objects they report to
// the room, received positions and sizes scaled to this content area, the drag clamp.
//
// A received record carries the sender's content width "pWidth"; a value <= 0 changes nothing, and so
// does a place or size that, scaled to this content area, lies beyond kMaxPixels.

#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace ZuDocumentFrame {

constexpr double kMaxPixels = 1 << 20;

// {"boardId", "x", "y", "pWidth", "pHeight"} of window inside its parent (the content area).
QJsonObject positionObject(const QWidget *window, const QString &boardId);
// {"width", "height", "pWidth", "pHeight", "boardId"} with the size of the window's document view.
QJsonObject sizeObject(const QWidget *window, const QSize &viewSize, const QString &boardId);
// A received position at this content area; false when pWidth <= 0, there is no content area or the
// result is out of bounds.
bool scaledPosition(const QWidget *window, int x, int y, int pWidth, QPoint *result);
// The position of a pen board's move record {"x", "y", "width"} (width: the sender's content width).
bool boardMovePosition(const QWidget *window, const QJsonObject &data, QPoint *result);
// A received document view size as a window size with the given bottom bar; false as above.
bool scaledWindowSize(const QWidget *window, int width, int height, int pWidth, int bottomHeight, QSize *result);
// A window's place and size on this screen from a resource record's "x", "y", "width" and "pWidth"
// (the sender's content width), scaled by the content widths; titleH is the bottom bar's height. False
// when pWidth <= 0 or a result is out of bounds.
struct Geometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int titleH = 0;
};
bool recordGeometry(const QJsonObject &record, const QSize &area, Geometry *geometry);
// The window's position kept inside its parent.
QPoint clampedIntoParent(const QWidget *window);

// Where a window goes back to from the maximised state, and the sizes it receives meanwhile.
class Placement
{
public:
    // A received position scaled into the normal position; false (nothing changed) when pWidth <= 0.
    bool setPosition(const QWidget *window, int x, int y, int pWidth, const char *who);
    // A received size; with keep it is also kept for the restore. False when pWidth <= 0.
    bool setScaleInfo(int width, int height, int pWidth, int pHeight, bool keep, const char *who);
    // Resizes the window to a received document view size (below its minimum size too).
    static void applyScale(QWidget *window, int width, int height, int pWidth, int bottomHeight);
    // The restore: the kept size when there is one (then forgotten), else the normal size; then the position.
    void restore(QWidget *window, int bottomHeight);

    QPoint normalPos { -9999, -9999 };
    QSize normalSize { 842, 517 };

private:
    int m_kept[4] = { 0, 0, 0, 0 };
};

} // namespace ZuDocumentFrame
