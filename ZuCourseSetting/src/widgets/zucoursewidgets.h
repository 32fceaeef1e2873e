#pragma once
// The settings pages' small widgets: device combo box, level meter, volume slider, on/off switch,
// line edit with a state icon, and the three-column classroom picker. GUI thread only.
#include "zucourseswitch.h"
#include "zuremoteslider.h"

#include <QComboBox>
#include <QFont>
#include <QList>
#include <QProgressBar>
#include <QPainter>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <algorithm>

class QLabel;
class QListWidget;
class QListWidgetItem;

// A combo box whose items live in its own popup list; an inner label stands in for an empty list.
class ZuCourseComboBoxListItem : public QComboBox
{
    Q_OBJECT
public:
    explicit ZuCourseComboBoxListItem(QWidget *parent = nullptr);
    ~ZuCourseComboBoxListItem() override;

    // Appends one item per text (earlier items stay: callers clear() first); Qt::UserRole holds its index.
    void setItems(const QStringList &texts);
    // The first item whose stored text equals text; none matching leaves no current item.
    void selectText(const QString &text);
    void setEmptyText(const QString &text);
    void updateStyle();

    QLabel *emptyLabel() const { return m_emptyLabel; }
    QListWidget *popupList() const { return m_popupList; }

signals:
    void signalCurrentRow(int row);

private:
    QStringList m_texts;
    QListWidget *m_popupList = nullptr;
    QLabel *m_emptyLabel = nullptr;
};

class ZuCourseProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ZuCourseProgressBar(QWidget *parent = nullptr);
    // A device test's level (0 to 10; louder counts as 10) on a 0..255 meter: 1 gives 25, 5 gives 127.
    static int levelValue(unsigned level) { return int(std::min(level, 10u) * 255u / 10u); }
};

class ZuCourseSlider : public ZuRemoteSlider
{
    Q_OBJECT
public:
    explicit ZuCourseSlider(QWidget *parent = nullptr);
    void setSliderOrientation(Qt::Orientation orientation);
};

// A line edit with a 12 x 12 icon at its right end. Modes 1 and 3: the icon shows the open or closed
// state; other modes: one fixed icon. Modes 1 to 3 get the dark style.
class ZuCourseLineEditIcon : public QLineEdit
{
    Q_OBJECT
public:
    ZuCourseLineEditIcon(QWidget *parent, int mode);

    void setIcon(const QString &path);
    void setIconActive(const QString &path);
    void setIconInactive(const QString &path);
    void setEditSize(int width, int height);
    void setFontPixelSize(int pixelSize);
    void setBorderRadius(int pixelSize);
    void updateStyle();
    void setIconReset();
    void resetIcon(bool doIt);
    void updateIcon();

    bool state() const { return m_state; }
    QLabel *iconLabel() const { return m_iconLabel; }
    // The path updateIcon chose last.
    QString shownIcon() const { return m_shownIcon; }

signals:
    void signalClicked();
    void signalIconClicked(bool status);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *m_iconLabel = nullptr;
    QString m_iconPath;
    QString m_iconActivePath;
    QString m_iconInactivePath;
    int m_mode = 0;
    bool m_state = false;
    int m_fontPixelSize = 12;
    int m_borderRadius = 6;
    QString m_shownIcon;
};

// One entry of the classroom tree: building (1), floor (2), room (3).
struct MatchingStruct
{
    QString id;
    QString parentId;
    QString name;
    QString extra;
    int level = 0;
};

// The classroom picker: buildings, floors and rooms in three columns of a 311 x 133 popup.
class ZuCourseComboBoxLevel : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseComboBoxLevel(QWidget *parent = nullptr);

    void setMatchingList(const QList<MatchingStruct> &list);
    void clearLists();
    QString pathText(const QList<MatchingStruct> &path) const;
    // [entry, its parent, ..., the top-level entry]; a parent that is missing ends it with an empty
    // record, and a chain that loops ends after as many steps as there are entries.
    QList<MatchingStruct> buildPath(const MatchingStruct &entry) const;

    QListWidget *column(int index) const;

signals:
    void signalSelected(QList<MatchingStruct> path);
    void signalClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onColumn1Changed(QListWidgetItem *current);
    void onColumn2Changed(QListWidgetItem *current);
    void onColumn3Changed(QListWidgetItem *current);
    void addArrowItem(QListWidget *column, const MatchingStruct &entry, int arrowSize, bool alignLeft);

    QWidget *m_panel = nullptr;
    QListWidget *m_column1 = nullptr;
    QListWidget *m_column2 = nullptr;
    QListWidget *m_column3 = nullptr;
    QList<MatchingStruct> m_entries;
    QFont m_itemFont;
};

Q_DECLARE_METATYPE(MatchingStruct)
