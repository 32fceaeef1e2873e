/*
 * Draws a member's picture and name and sizes each cell to fit that name. sizeHint and paint
 * measure with the same nameFont, so the width reserved matches the text that is drawn later.
 * paint takes its pictures from a cache keyed by path, which is filled while painting; this is why
 * the hash is mutable.
 */
#include "zucourselistdetaildelegate.h"

#include "coursememberstruct.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kHeadSide = 42;

QFont nameFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(11);
    return font;
}

} // namespace

ZuCourseListDetailDelegate::ZuCourseListDetailDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ZuCourseListDetailDelegate::ZuCourseListDetailDelegate(
    QObject *parent, const QSize &titleSize, const QSize &cellSize, bool defaultWhenMissing)
    : QStyledItemDelegate(parent)
    , m_titleSize(titleSize)
    , m_cellSize(cellSize)
    , m_defaultWhenMissing(defaultWhenMissing)
{
}

ZuCourseListDetailDelegate::~ZuCourseListDetailDelegate() = default;

void ZuCourseListDetailDelegate::setTitleSize(const QSize &size) { m_titleSize = size; }

// Only drops the cache entry. The next paint of that path tries the file again, and the caller has
// to ask for that repaint.
void ZuCourseListDetailDelegate::forgetPicture(const QString &path) { m_pictures.remove(path); }

QString ZuCourseListDetailDelegate::shownName(const QString &userName, const QFontMetrics &metrics, int width)
{
    return metrics.elidedText(userName, Qt::ElideRight, width);
}

const QPixmap &ZuCourseListDetailDelegate::picture(const QString &path) const
{
    auto found = m_pictures.find(path);
    if (found == m_pictures.end()) {
        // A failed load leaves the pixmap null, and it is stored all the same, so a missing file
        // costs one attempt rather than one per paint.
        QPixmap decoded;
        if (decoded.load(path))
            decoded = decoded.scaled(kHeadSide, kHeadSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        found = m_pictures.insert(path, decoded);
    }
    return *found;
}

void ZuCourseListDetailDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CourseMemberStruct member = index.data(CourseMemberStruct::kRole).value<CourseMemberStruct>();
    if (member.isTitle)
        return;
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPixmap &head = picture(member.headPath);
    const QRect headRect(r.x() + (r.width() - kHeadSide) / 2, r.y(), kHeadSide, kHeadSide);
    if (!head.isNull())
        painter->drawPixmap(headRect, head);
    else if (m_defaultWhenMissing)
        painter->drawPixmap(headRect, picture(QStringLiteral(":/ZuCourse/res/img/HeaderDefault.svg")));
    painter->setPen(QPen(Qt::white, 1));
    painter->setFont(nameFont());
    // The name is centred under the picture and may use the cell's whole width.
    const QRect nameRect(r.x() + 1, r.y() + 40, r.width() - 2, 20);
    painter->drawText(
        nameRect, Qt::AlignCenter, shownName(member.userName, painter->fontMetrics(), nameRect.width()));
    painter->restore();
}

QSize ZuCourseListDetailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const CourseMemberStruct member = index.data(CourseMemberStruct::kRole).value<CourseMemberStruct>();
    if (member.isTitle)
        return m_titleSize;
    // A cell grows for a name wider than it, up to a line of the list (as wide as a title row), so a name is
    // elided only where the list itself has no room for it.
    const int needed = QFontMetrics(nameFont()).horizontalAdvance(member.userName) + 4;
    // With the default sizes a name 100 pixels wide needs 104 and gets a 104-pixel cell, whose
    // name rectangle is 102 wide, so the name fits whole. A 10-pixel name stays at 80 and a
    // 500-pixel one stops at 395. Taking the larger width here keeps qBound's lower limit from
    // passing its upper one.
    const int widest = qMax(m_cellSize.width(), m_titleSize.width());
    return QSize(qBound(m_cellSize.width(), needed, widest), m_cellSize.height());
}
