/*
 * Paints the course list and turns mouse releases on it into signals. Each row's data is a
 * CourseListDelegateStruct read from the model under kRole, and its isHeader flag decides the
 * height, the drawing and the meaning of a click. The fold flags and the chosen deliverId live in
 * the delegate rather than in the model: editorEvent changes them, and paint reads them back on
 * the next repaint. The delegate hides no rows itself; whoever receives the fold signals has to
 * rebuild or filter the list.
 */
#include "zucourselistdelegate.h"

#include "zucoursedragwatch.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Runs once at start-up for its side effect, the registration that lets signalCourseListItem carry
// the struct through a queued connection. The constant itself is not read.
[[maybe_unused]] const int kMetaTypeId = qRegisterMetaType<CourseListDelegateStruct>("CourseListDelegateStruct");

// A negative weight means "leave the font's default weight", so font(14) is regular text.
QFont font(int px, int weight = -1)
{
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(px);
    if (weight >= 0)
        f.setWeight(weight);
    return f;
}

} // namespace

ZuCourseListDelegate::ZuCourseListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_drag(new ZuCourseDragWatch(this))
{
}

ZuCourseListDelegate::~ZuCourseListDelegate() = default;

void ZuCourseListDelegate::watch(QAbstractItemView *view) { m_drag->watch(view); }

// Cut only where the 200 px name box ends, with an ellipsis.
QString ZuCourseListDelegate::shownName(const QString &name)
{
    return ZuUIHelper::elideText(font(15, QFont::Medium), kNameWidth, name);
}

QSize ZuCourseListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // A row without data under kRole yields a default struct, whose isHeader is false, and so gets
    // the course height of 86 px.
    return index.data(CourseListDelegateStruct::kRole).value<CourseListDelegateStruct>().isHeader ? m_headerSize
                                                                                                  : m_itemSize;
}

void ZuCourseListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const CourseListDelegateStruct row = index.data(CourseListDelegateStruct::kRole).value<CourseListDelegateStruct>();
    const QRect r = option.rect;
    // Both ways out below, the heading's early return and the end of the course branch, must
    // restore the painter, or the pen, font and render hint would leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.isHeader) {
        painter->fillRect(r, QColor(0x1D, 0x3E, 0x77));
        painter->setPen(QPen(Qt::white, 1));
        painter->setFont(font(14));
        // As wide as the row allows up to the arrow: 100 px cut the English title.
        painter->drawText(QRect(r.left() + 12, r.top() + 8, r.width() - 50, 15), Qt::AlignLeft | Qt::AlignVCenter,
            row.courseStatus == 1 || row.courseStatus == 3 ? tr("Meeting In progress") : tr("Meeting End"));
        const bool folded = isFolded(row.courseStatus == 1 ? 1 : 2);
        const QString arrow = folded ? QStringLiteral(":/ZuCourse/res/img/ComboboxUp2.svg")
                                     : QStringLiteral(":/ZuCourse/res/img/ComboboxDown2.svg");
        // In a 390 px row starting at x 0, right() is 389, so the arrow starts at 364. The title
        // box runs from 12 to 352, which leaves 12 px between them; change the two offsets
        // together.
        painter->drawPixmap(QRect(r.right() - 25, r.top() + 12, 16, 8), QIcon(arrow).pixmap(16, 8));
        painter->restore();
        return;
    }
    // The comparison is by deliverId, so rows sharing one are highlighted together.
    const bool chosen = row.deliverId == m_selectedDeliverId;
    painter->fillRect(r, chosen ? QColor(0x1D, 0x3E, 0x77) : QColor(0x19, 0x32, 0x5C));
    painter->setPen(QPen(QColor(0x39, 0x4E, 0x72), 1));
    painter->drawLine(r.left() + 16, r.top() + r.height(), r.left() + r.width() - 16, r.top() + r.height());
    const QString icon = row.classPeriod == 1 ? QStringLiteral(":/ZuCourse/res/img/CourseTemporary2.svg")
                                              : QStringLiteral(":/ZuCourse/res/img/CourseSeries.svg");
    // The icon is rendered at device resolution and then tagged with the ratio. At a ratio of 2 it
    // has 90 x 90 pixels but still fills the 45 x 45 box, so it stays sharp.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = QIcon(icon).pixmap(QSize(45, 45) * ratio);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(QRect(r.left() + 20, r.top() + 20, 45, 45), picture);
    painter->setPen(QPen(Qt::white, 2));
    painter->setFont(font(15, QFont::Medium)); // CSS weight 500
    // shownName measures with the same 15 px Medium font that is set here. If only one of them
    // changes, names are cut too early or run past the box.
    painter->drawText(QRect(r.left() + 79, r.top() + 20, kNameWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
        shownName(row.courseName));
    painter->setPen(QPen(Qt::white, 1));
    painter->setFont(font(14));
    // The presenter has the name's 200 px too, elided only past them.
    painter->drawText(QRect(r.left() + 79, r.top() + 51, kNameWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
        ZuUIHelper::elideText(font(14), kNameWidth, row.lecturerName));
    painter->restore();
}

// Works out clicks from press and release, and returns false on every path so that the view goes
// on with its own handling of the event.
bool ZuCourseListDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    const CourseListDelegateStruct row = index.data(CourseListDelegateStruct::kRole).value<CourseListDelegateStruct>();
    if (event->type() == QEvent::MouseButtonPress) {
        m_drag->pressed();
        return false;
    }
    // The order of the tests matters: the cast to QMouseEvent is valid only once the type is known
    // to be a release.
    if (event->type() != QEvent::MouseButtonRelease || m_drag->moved()
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    qDebug() << "///CourseListStruct.data" << row.deliverId << row.isHeader;
    m_selectedDeliverId = row.deliverId;
    if (row.isHeader && row.courseStatus == 1) {
        // The flag flips before the signal goes out, so a slot that asks isFolded already gets the
        // new state.
        m_topFolded = !m_topFolded;
        emit signalCourseListTop(m_topFolded);
    } else if (row.isHeader) {
        m_bottomFolded = !m_bottomFolded;
        emit signalCourseListBottom(m_bottomFolded);
    } else {
        emit signalCourseListItem(row);
    }
    return false;
}
