/*
 * Paints two kinds of row, date headers 58 px high and course rows 68 px high, and turns a press
 * inside the start area into startLive with the row number. Painting and hit test both use
 * startArea, so the clickable spot stays where the text is drawn. The parent must be the list
 * view: the cursor is set through it, and with another parent editorEvent handles nothing.
 */
#include "livelistdelegate.h"

#include "zuuihelper.h"

#include <QCoreApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include <cstdio>

namespace {

QFont fontOf(int pixelSize)
{
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setPixelSize(pixelSize);
    return font;
}

void drawText(QPainter *painter, int pixelSize, const char *colour, const QRect &box, const QString &text)
{
    painter->setFont(fontOf(pixelSize));
    painter->setPen(QColor(QLatin1String(colour)));
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// y counts from the row's top: 57 in a 58 px header and 67 in a 68 px course row put the line on
// the last pixel row.
void drawRule(QPainter *painter, const QRect &item, int y)
{
    painter->setPen(QPen(QColor(QStringLiteral("#CCCCCC")), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(item.left() + 16, item.top() + y, item.right() - 18, item.top() + y);
}

} // namespace

LiveListDelegate::LiveListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void LiveListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const QRect r = option.rect;
    // The view uses one painter for its rows, so the font, pen and render hint set here must not
    // leak into the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(LiveRole::kIsHeader).toBool()) {
        drawText(painter, 14, "#999999", QRect(r.left() + 16, r.top() + 28, 120, 20),
            index.data(LiveRole::kDate).toString());
        drawRule(painter, r, 57);
    } else {
        const LiveItemData item = index.data(LiveRole::kItem).value<LiveItemData>();
        // The box is 600 wide, but the name is elided to 160 first: starting at 16 it ends by
        // about 176, short of the teacher's column at 194.
        drawText(painter, 16, "#333333", QRect(r.left() + 16, r.top() + 10, 600, 20),
            ZuUIHelper::elideText(fontOf(16), 160, item.liveName));
        drawText(painter, 14, "#999999", QRect(r.left() + 16, r.top() + 38, 120, 16), item.timeRange);
        drawText(painter, 14, "#999999", QRect(r.left() + 102, r.top() + 38, 120, 16), item.subjectName);
        drawText(painter, 14, "#666666", QRect(r.left() + 194, r.top() + 16, 80, 36),
            ZuUIHelper::elideText(fontOf(14), 84, item.teacher));
        drawText(painter, 16, "#DE6F6F", startArea(r), QCoreApplication::translate("LiveListDelegate", "开始直播"));
        drawRule(painter, r, 67);
    }
    painter->restore();
}

QSize LiveListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (!index.isValid())
        return QSize(0, 0);
    return index.data(LiveRole::kIsHeader).toBool() ? QSize(388, 58) : QSize(388, 68);
}

bool LiveListDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    auto *view = qobject_cast<QListView *>(parent());
    if (!index.isValid() || !view)
        return false;
    // Reset on each event, so the hand cursor goes away once the pointer leaves the start area.
    // Moves without a pressed button arrive only if the view tracks the mouse.
    view->unsetCursor();
    // Only these two types are handled, and both are mouse events, which makes the cast below
    // valid.
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove;
    if (mouse && startArea(option.rect).contains(static_cast<QMouseEvent *>(event)->pos())) {
        if (event->type() == QEvent::MouseButtonPress) {
            std::printf("############# start to live %d ######!\n", index.row());
            std::fflush(stdout);
            // The row counts date headers too: with a header in row 0, the first course is
            // reported as 1.
            emit startLive(index.row());
        } else {
            view->setCursor(Qt::PointingHandCursor);
        }
    }
    return true;
}
