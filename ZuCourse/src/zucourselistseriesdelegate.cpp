/*
 * Paints the rows of a series course list as group headings and white cards with a button, and
 * turns mouse events on them into two signals. sizeHint, paint and editorEvent read the same
 * record from the model under kRole; editorEvent writes the pressed flag back there, and the
 * changed data brings the repaint that shows the button inverted. cardRect and clickArea derive
 * their positions from the row's rectangle, so drawing and hit testing move together when
 * setItemWidth changes the width.
 */
#include "zucourselistseriesdelegate.h"

#include "zucoursecalendarlistdelegate.h"
#include "zucoursedragwatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kGateMs = 100;

QRectF cardRect(const QRect &option)
{
    return QRectF(option.x() + 20, option.y(), option.width() - 40, option.height() - 1);
}

QRect truncated(qreal x, qreal y, int w, int h) { return QRect(int(x), int(y), w, h); }

QString heading(int status)
{
    // The Chinese literals are also the keys under which translations are looked up, so changing
    // one loses its translations. A status other than the first two gets the ended heading.
    switch (status) {
    case CourseListStruct::InProgress:
        return ZuCourseListSeriesDelegate::tr("进行中");
    case CourseListStruct::NotStarted:
        return ZuCourseListSeriesDelegate::tr("未开始");
    default:
        return ZuCourseListSeriesDelegate::tr("已结束");
    }
}

} // namespace

ZuCourseListSeriesDelegate::ZuCourseListSeriesDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_drag(new ZuCourseDragWatch(this))
{
}

void ZuCourseListSeriesDelegate::watch(QAbstractItemView *view) { m_drag->watch(view); }

ZuCourseListSeriesDelegate::~ZuCourseListSeriesDelegate() = default;

// Only the stored widths change and no sizeHintChanged is sent; the view picks them up when it
// next lays out its rows.
void ZuCourseListSeriesDelegate::setItemWidth(int width)
{
    m_headerSize.setWidth(width);
    m_itemSize.setWidth(width);
}

// For a row at x 0 and 785 wide the card spans 20 to 765, so the area runs from 668 to 741. It
// lies inside the painted button, which spans 655 to 750; a press on the rim between them counts
// as a press on the card.
QRect ZuCourseListSeriesDelegate::clickArea(const QRect &rect)
{
    const QRectF r = cardRect(rect);
    return truncated(r.left() + r.width() - 97, r.top() + 31, 73, 27);
}

QSize ZuCourseListSeriesDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.data(CourseListStruct::kRole).value<CourseListStruct>().isHeader ? m_headerSize : m_itemSize;
}

void ZuCourseListSeriesDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const CourseListStruct row = index.data(CourseListStruct::kRole).value<CourseListStruct>();
    const QRectF r = cardRect(option.rect);
    const qreal left = r.left(), top = r.top(), right = r.left() + r.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(14);
    painter->setFont(font);
    if (row.isHeader) {
        // #999999, the cards' second text colour: the dark grey #333333 vanishes on the panel's #19325C.
        painter->setPen(QColor(0x99, 0x99, 0x99));
        // A longer language's heading starts where the 50-pixel column does and is elided to the card's width.
        const QString text = heading(row.courseStatus);
        const QFontMetrics metrics(font);
        const int room = int(r.width()) - 20;
        if (metrics.horizontalAdvance(text) <= 50)
            painter->drawText(truncated(left + 10, top, 50, 30), Qt::AlignCenter, text);
        else
            painter->drawText(truncated(left + 10, top, room, 30), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(text, Qt::ElideRight, room));
        painter->restore();
        return;
    }
    painter->setPen(QColor(0xCC, 0xCC, 0xCC));
    painter->setBrush(Qt::white);
    painter->drawPath(ZuCourseCalendarListDelegate::roundedRow(r, 8));

    const auto text = [&](QRect at, const char *colour, const QString &value) {
        painter->setPen(QColor(QLatin1String(colour)));
        painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter, value);
    };
    text(truncated(left + 20, top + 21, 200, 19), "#333333", row.courseName);
    text(truncated(left + 20, top + 51, 130, 17), "#999999",
        row.teachStartTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    text(truncated(left + 160, top + 51, 135, 17), "#999999",
        QCoreApplication::translate("ZuCourseListSeriesDelegate", "时长：") + row.lengthString);

    // For a listener the button of a section that has not started is a notice: it stays grey and
    // does not invert when pressed.
    const bool listener = row.courseStatus == CourseListStruct::NotStarted && !row.isLecturer;
    QColor pen(QLatin1String(listener ? "#CCCCCC" : "#DE6F6F"));
    QColor brush(Qt::white);
    // The pen draws both the frame and the label, so the swap gives white text on a coloured
    // ground.
    if (row.isButtonPressed && !listener)
        std::swap(pen, brush);
    QString label;
    switch (row.courseStatus) {
    case CourseListStruct::NotStarted:
        label = row.isLecturer ? tr("PrepareLessons") : tr("NotStarted");
        break;
    case CourseListStruct::InProgress:
        label = tr("ClassesBegin");
        break;
    case CourseListStruct::Ended:
        label = tr("CourseRecord");
        break;
    default:
        break;
    }
    const QRectF button(right - 110, top + 28, 95, 35);
    const qreal radius = row.courseStatus == CourseListStruct::NotStarted && row.isLecturer ? 3 : 1;
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawRoundedRect(button, radius, radius);
    painter->drawText(button, Qt::AlignCenter, label);
    painter->restore();
}

bool ZuCourseListSeriesDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    CourseListStruct row = index.data(CourseListStruct::kRole).value<CourseListStruct>();
    const QRect area = clickArea(option.rect);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_drag->pressed();
        if (mouse->button() != Qt::LeftButton)
            break;
        if (area.contains(mouse->pos())) {
            row.isButtonPressed = true;
            model->setData(index, QVariant::fromValue(row), CourseListStruct::kRole);
            qDebug() << "///MouseButtonPress1" << index.row();
        } else if (!row.isHeader) {
            qDebug() << "///MouseButtonPress2" << index.row();
            // The detail opens on the press already, while the button waits for the release.
            emit signalItemDetail(row);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The flag is cleared before the signal, so receivers get a record with the button up.
        row.isButtonPressed = false;
        model->setData(index, QVariant::fromValue(row), CourseListStruct::kRole);
        if (!m_drag->moved() && !row.isHeader && mouse->button() == Qt::LeftButton && area.contains(mouse->pos())
            && !m_clickGate) {
            // The gate closes before the signal because a receiver may open a dialog that runs its
            // own event loop, and more clicks could arrive during it. The timer starts once the
            // receivers have returned, so the gate opens 100 ms after that, not 100 ms after the
            // click.
            m_clickGate = true;
            emit signalButtonClicked(row);
            QTimer::singleShot(kGateMs, this, [this] { m_clickGate = false; });
        }
        break;
    }
    default:
        break;
    }
    // False lets the view go on with its own handling of the event.
    return false;
}
