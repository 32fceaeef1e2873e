#pragma once
// Paints the member rows of a course detail list: a title row only breaks the line; a member cell shows
// the head picture (42 x 42) over the name. A cell is as wide as its name needs, from the cell size up to a
// title row's width (a line of the list); only a name wider than that is elided to the cell. Pictures are
// decoded once and kept; a path whose file is missing is remembered as missing until forgetPicture
// tells the delegate that it was stored. Nothing is read from disk while painting a known path. GUI thread.
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class ZuCourseListDetailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ZuCourseListDetailDelegate(QObject *parent = nullptr);
    ~ZuCourseListDetailDelegate() override;

    void setTitleSize(const QSize &size);
    void forgetPicture(const QString &path);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A cell's name as it is drawn in width pixels of metrics' font.
    static QString shownName(const QString &userName, const QFontMetrics &metrics, int width);

signals:
    // Declared for the pages; never emitted here.
    void signalCourseListTop(bool status);
    void signalCourseListBottom(bool status);

protected:
    // A variant of the member cells: title row and narrowest cell size, and whether a missing picture file
    // draws the default picture (else nothing).
    ZuCourseListDetailDelegate(
        QObject *parent, const QSize &titleSize, const QSize &cellSize, bool defaultWhenMissing);

private:
    const QPixmap &picture(const QString &path) const;

    QSize m_titleSize { 395, 28 };
    QSize m_cellSize { 80, 70 }; // the narrowest cell: a short name's, the picture centred in it
    bool m_defaultWhenMissing = false;
    mutable QHash<QString, QPixmap> m_pictures; // a null pixmap: no file (yet)
};
