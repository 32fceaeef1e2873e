#pragma once
// Texts the course pages share: a section's duration and the lists' scroll bar styles. One instance per process. GUI thread.
#include <QObject>
#include <QString>

class QAbstractItemDelegate;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;
class QVBoxLayout;
class QWidget;

class ZuCourseUtil : public QObject
{
    Q_OBJECT
public:
    static ZuCourseUtil *getInstance();

    // Up to 60 minutes "<m><Minute>", from 61 on "<h><Hour><m><Minute>", plain decimals.
    QString formatDuration(const int &minutes) const;

    // The vertical scroll bars of the course lists: the light one of the member and section lists, and
    // the dark one of the day list and the course list.
    static QString listScrollBarStyle();
    static QString darkScrollBarStyle();
    // The card of a course list panel: "widgetDetailContainer" filling page, with the given style sheet;
    // returns the card's column (no margins, no spacing).
    // The section lists' view (day list, series list): the delegate, the model behind a pass-through proxy
    // (filter role Qt::UserRole, no filter text), one row a line, no editing, per-pixel and kinetic
    // scrolling, transparent. Returns the proxy, a child of view.
    static QSortFilterProxyModel *setUpSectionList(
        QListView *view, QAbstractItemDelegate *delegate, QStandardItemModel *model, int spacing);
    // A caption label's width: 100 px, or what its text needs where a language's text is longer.
    static int captionWidth(const QWidget *label);
    static QVBoxLayout *panelColumn(QWidget *page, const QString &style, QWidget **card = nullptr);

private:
    ZuCourseUtil() = default;
};
