/*
 * Draws each row from the CourseListStruct stored under kRole and decides what a press on it
 * means. sizeHint and paint branch on isHeader, and headings branch again on headerType. Painting
 * and hit testing both derive the button from rowRect and actionArea, so the two must go on
 * sharing them or presses will miss the drawn button. An accepted press shuts m_clickable, and
 * nothing in the delegate opens it again: the receiver of the signal does that through
 * setClickable.
 */
#include "zucoursecalendarlistdelegate.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QDebug>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

const QString kFamily = QStringLiteral("Microsoft YaHei");

// Sizes are in pixels because the cells they must fit are laid out in pixels; point sizes would
// change with the screen's resolution.
QFont font(int pixelSize, int weight = QFont::Normal)
{
    QFont f(kFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QRectF rowRect(const QStyleOptionViewItem &option)
{
    // One pixel less each way, so a 753 by 88 row is painted as 752 by 87.
    return QRectF(option.rect.x(), option.rect.y(), option.rect.width() - 1, option.rect.height() - 1);
}

// The row's record read in place: the view asks every row's size at each layout, and a copy of the whole
// record per row adds up. value must outlive the reference.
const CourseListStruct &recordOf(const QVariant &value)
{
    static const CourseListStruct none;
    // The type is checked before the cast because constData is untyped. A row without a record
    // reads as the default one, which is static so that the returned reference stays valid.
    return value.userType() == qMetaTypeId<CourseListStruct>() ? *static_cast<const CourseListStruct *>(value.constData())
                                                                : none;
}

} // namespace

QPainterPath ZuCourseCalendarListDelegate::roundedRow(const QRectF &r, qreal radius)
{
    // Runs clockwise and ends where it began: with radius 8 at the origin it starts and closes at
    // (8, 0). Both sides must be at least twice the radius long, or the straight edges would run
    // backwards.
    QPainterPath path;
    path.moveTo(r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.right(), r.bottom() - radius);
    path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    return path;
}

ZuCourseCalendarListDelegate::ZuCourseCalendarListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    QPixmap badge(50, 50);
    // A new pixmap's pixels are undefined, so it is cleared before the SVG is drawn over it.
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    QSvgRenderer(QStringLiteral(":/ZuCourse/res/img/IconRectTopLeft1.svg")).render(&p, QRectF(0, 0, 50, 50));
    m_badge = badge;
}

ZuCourseCalendarListDelegate::~ZuCourseCalendarListDelegate() = default;

QRectF ZuCourseCalendarListDelegate::actionArea(const QRectF &rowRect)
{
    // For a painted row of 752 by 87 at the origin, the area spans x 642 to 737 and y 28 to 63,
    // leaving 15 px at the right edge.
    return QRectF(rowRect.left() + rowRect.width() - 110, rowRect.top() + 28, 95, 35);
}

QSize ZuCourseCalendarListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QVariant value = index.data(CourseListStruct::kRole);
    const CourseListStruct &item = recordOf(value);
    // m_itemSize changes with the list's width, the heading sizes do not. Any headerType other
    // than 1 counts as the ended heading.
    if (!item.isHeader)
        return m_itemSize;
    return item.headerType == 1 ? m_dayHeadingSize : m_endedHeadingSize;
}

void ZuCourseCalendarListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // Kept in a local because item refers into it; a temporary passed to recordOf would leave the
    // reference dangling.
    const QVariant value = index.data(CourseListStruct::kRole);
    const CourseListStruct &item = recordOf(value);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(0xFF, 0xFF, 0xFF));
    if (item.isHeader)
        paintHeading(painter, rowRect(option), item);
    else
        paintSection(painter, rowRect(option), item);
    painter->restore();
}

void ZuCourseCalendarListDelegate::paintHeading(
    QPainter *painter, const QRectF &rect, const CourseListStruct &item) const
{
    const int left = int(rect.left());
    const int top = int(rect.top());
    if (item.headerType == 1) {
        const QRect day(left + 10, top, 41, 47);
        painter->setFont(font(34, 50));
        painter->drawText(day, Qt::AlignCenter, item.headerDate.toString(QStringLiteral("dd")));
        painter->setFont(font(14));
        // QRect::right() is x + width - 1, so the month starts at left + 50, on the day cell's
        // last pixel column.
        painter->drawText(
            QRect(day.right(), top + 25, 64, 20), Qt::AlignCenter, item.headerDate.toString(QStringLiteral("yyyy-MM")));
        return;
    }
    painter->setFont(font(14));
    painter->drawText(QRect(left + 10, top, 54, 25), Qt::AlignCenter, tr("HaveFinished"));
}

void ZuCourseCalendarListDelegate::paintSection(
    QPainter *painter, const QRectF &rect, const CourseListStruct &item) const
{
    painter->fillPath(roundedRow(rect, 8), QColor(0x1F, 0x3C, 0x6B, 0xB2));

    const int left = int(rect.left());
    const int top = int(rect.top());
    const Qt::Alignment leftAligned = Qt::AlignLeft | Qt::AlignVCenter;
    painter->setFont(font(24));
    painter->drawText(
        QRect(left + 17, top + 28, 83, 32), Qt::AlignCenter, item.teachStartTime.toString(QStringLiteral("hh:mm")));
    painter->setFont(font(14));
    painter->drawText(QRect(left + 119, top + 21, 400, 20), leftAligned, item.courseName);
    // The caption's cell is 50 px, or as wide as its text where that needs more (it has no translation).
    const QString caption = tr("CourseID:");
    QRect prev(left + 119, top + 51, qMax(50, painter->fontMetrics().horizontalAdvance(caption)), 20);
    painter->drawText(prev, leftAligned, caption);
    // The presenter caption grows like the course caption: "主讲人：" alone needs 56 of its 50 px.
    const struct
    {
        // gap is the space after the cell before, width the normal column. A caption cell may grow
        // past its column but does not shrink; the others may shrink but do not grow.
        int gap, width;
        QString text;
        bool caption;
    } cells[] = {
        { 10, 80, item.courseNumber, false },
        { 20, 135, item.lengthString, false },
        { 20, 50, item.lecturerLabel, true },
    };
    const QFontMetrics metrics = painter->fontMetrics();
    // The name may use the row up to 10 px short of the button. Where the cells' columns leave it too little
    // room, the number and length cells close up to their texts; the name is elided only where even that
    // leaves it too little.
    const QRectF area = actionArea(rect);
    // Places the cells from left to right, each starting from the right edge of the one before.
    // With left 0 and captions that fit 50 px, the number starts at 178, the length at 277 and the
    // lecturer label at 431.
    const auto layOut = [&](bool closeUp) {
        QList<QRect> placed;
        QRect at = prev;
        for (const auto &cell : cells) {
            const int needed = metrics.horizontalAdvance(cell.text);
            const int width = cell.caption ? qMax(cell.width, needed) : closeUp ? qMin(cell.width, needed) : cell.width;
            at = QRect(at.right() + cell.gap, top + 51, width, 20);
            placed << at;
        }
        return placed;
    };
    QList<QRect> placed = layOut(false);
    // In that example the label ends at 480, so the name starts at 490 and gets 642 - 10 - 490 =
    // 142 px. A number text of 60 px and a length text of 100 px give back 20 + 35 px when closed
    // up, which makes it 197.
    const auto nameRoom = [&](const QList<QRect> &cellsAt) {
        return QRect(cellsAt.last().right() + 10, top + 51, int(area.left()) - 10 - (cellsAt.last().right() + 10), 20);
    };
    // Closing up is decided per row, so rows whose names fit keep their columns in line with each
    // other.
    if (metrics.horizontalAdvance(item.lecturerName) > nameRoom(placed).width())
        placed = layOut(true);
    for (int i = 0; i < placed.size(); ++i)
        painter->drawText(placed.at(i), leftAligned, cells[i].text);
    const QRect name = nameRoom(placed);
    // In a narrow row the room can come out negative, hence the floor of 0 for the elision.
    painter->drawText(name, leftAligned, metrics.elidedText(item.lecturerName, Qt::ElideRight, qMax(0, name.width())));

    QString action;
    switch (item.courseStatus) {
    case CourseListStruct::NotStarted:
        action = item.isLecturer ? tr("PrepareLessons") : tr("NotStarted");
        break;
    case CourseListStruct::InProgress:
        action = tr("ClassesBegin");
        break;
    case CourseListStruct::Ended:
        // An ended section gets plain blue text in the button's place. action stays empty, so the
        // gradient box below is skipped, as it is for an unknown status.
        painter->setPen(QColor(0x2C, 0x7D, 0xFB));
        painter->drawText(area, Qt::AlignCenter, tr("CourseRecord"));
        painter->setPen(QColor(0xFF, 0xFF, 0xFF));
        break;
    default:
        break;
    }
    if (!action.isEmpty()) {
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0, QColor(0x2C, 0x7D, 0xFB));
        gradient.setColorAt(1, QColor(0x70, 0x6A, 0xD6));
        painter->setBrush(gradient);
        painter->setPen(QPen(Qt::white, 1, Qt::SolidLine));
        painter->drawRoundedRect(area, 3, 3);
        painter->setBrush(Qt::NoBrush);
        painter->drawText(area, Qt::AlignCenter, action);
    }

    if (item.isLecturer) {
        painter->drawPixmap(QPoint(left, top), m_badge);
        painter->setPen(Qt::white);
        painter->setFont(font(14));
        // The shift comes before the turn, so the text rotates about its own start point and
        // climbs across the corner badge.
        painter->translate(rect.left() + 10, rect.top() + 30);
        painter->rotate(-45);
        painter->drawText(QPointF(0, 0), QCoreApplication::translate("ZuCourseCalendarListDelegate", "主讲"));
        // Clears the whole transform, the view's own included, until paint restores it, so this
        // block has to stay last.
        painter->resetTransform();
    }
}

bool ZuCourseCalendarListDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // A double click's second press arrives as another event type and is ignored here. Every path
    // returns false, which leaves the press to the view's own handling.
    if (!index.isValid() || event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const auto item = index.data(CourseListStruct::kRole).value<CourseListStruct>();
    if (mouse->button() != Qt::LeftButton || item.isHeader)
        return false;
    qDebug() << "ZuCourseCalendarListDelegate press, clickable" << m_clickable;
    if (!m_clickable)
        return false;
    // Shut before the signal goes out: a directly connected handler may open the gate during the
    // emit, and shutting it afterwards would undo that and block later presses.
    m_clickable = false;
    if (actionArea(rowRect(option)).contains(mouse->pos()))
        emit signalButtonClicked(item);
    else
        emit signalItemDetail(item);
    return false;
}
