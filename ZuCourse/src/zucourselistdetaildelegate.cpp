#include "zucourselistdetaildelegate.h"

#include "coursememberstruct.h"

#include <QPainter>

namespace {
constexpr int kHeadSide = 42;
}

ZuCourseListDetailDelegate::ZuCourseListDetailDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ZuCourseListDetailDelegate::~ZuCourseListDetailDelegate() = default;

void ZuCourseListDetailDelegate::setTitleSize(const QSize &size) { m_titleSize = size; }

void ZuCourseListDetailDelegate::forgetPicture(const QString &path) { m_pictures.remove(path); }

QString ZuCourseListDetailDelegate::shownName(const QString &userName)
{
    return userName.size() < 4 ? userName : userName.left(3) + QStringLiteral("...");
}

const QPixmap &ZuCourseListDetailDelegate::picture(const QString &path) const
{
    auto found = m_pictures.find(path);
    if (found == m_pictures.end()) {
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
    if (!head.isNull())
        painter->drawPixmap(QRect(r.x() + 10, r.y(), kHeadSide, kHeadSide), head);
    painter->setPen(QPen(Qt::white, 1));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(11);
    painter->setFont(font);
    painter->drawText(QRect(r.x() + 10, r.y() + 40, kHeadSide, 20), Qt::AlignCenter, shownName(member.userName));
    painter->restore();
}

QSize ZuCourseListDetailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.data(CourseMemberStruct::kRole).value<CourseMemberStruct>().isTitle ? m_titleSize : m_cellSize;
}
