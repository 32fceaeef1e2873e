/*
 * Styled input widgets for the settings pages: a combo box with a list widget as its popup, a
 * level bar, a slider, a line edit with a clickable icon, and a three-column picker. The picker
 * works on one flat list of entries linked by parentId: a selection in one column fills the next,
 * and a choice in the third emits the path from that entry up to its top-level ancestor. Row
 * numbers and entry ids travel in the items' data roles, so handlers get from a clicked item back
 * to its source without comparing texts.
 */
#include "zucoursewidgets.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kComboItemRole = Qt::UserRole;
constexpr int kEntryIdRole = Qt::UserRole + 1;

const char kComboStyle[] =
    "QComboBox{background:#19325C;color:#FFFFFF;font-size:13px;border:1px solid #19325C;border-radius:4px;"
    "padding-left:8px;padding-right:8px;margin-top:0px;margin-bottom:2px;outline:none;combobox-popup:0;}"
    "QComboBox:hover{border:1px solid #19325C;}"
    "QComboBox:disabled{border:1px solid #75777D;background:#2E3249;color:#75777D;}"
    "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:center right;width:14px;height:14px;"
    "padding-right:10px;border:none;}"
    "QComboBox::down-arrow{image:url(:/ZuCourseSetting/res/img/ComboboxDown2.svg);width:14px;height:14px;}"
    "QComboBox::down-arrow:on{image:url(:/ZuCourseSetting/res/img/ComboboxUp2.svg);width:14px;height:14px;}"
    "QComboBox QAbstractItemView{font-size:13px;border:1px solid #19325C;}"
    "QComboBox QAbstractItemView::item{height:30px;}";

// Padding and background of its own: the hall's skin pads every combo box's list with white.
QString popupStyle()
{
    // arg() fills the lowest number still open, not the next place in the text: %1 is the border
    // of 1, %2 the row height of 30 and %3 the left padding of 6, although %3 appears before %2.
    return QStringLiteral("QListView{outline: 0px;border:%1px solid #19325C;padding:0px;background:#19325C;}"
                          "QListView::item{padding-left:%3px;"
                          "height:%2px;border-bottom:0px;background-color:#19325C;color:#FFFFFF;font-size:13px;}"
                          "QListView::item:selected{background-color:#2C7DFB;color:#FFFFFF;}"
                          "QListView::item:hover{background-color:#2C7DFB;color:#FFFFFF;}")
        .arg(1)
        .arg(30)
        .arg(6);
}

} // namespace

// --- device combo box ------------------------------------------------------------------------------

ZuCourseComboBoxListItem::ZuCourseComboBoxListItem(QWidget *parent)
    : QComboBox(parent)
{
    // Works together with combobox-popup:0 in kComboStyle; styles that show the popup as a menu
    // ignore this limit.
    setMaxVisibleItems(4);
    m_popupList = new QListWidget;
    // A convenience view such as QListWidget needs its own model set on the combo box before
    // setView, which requires view and model to match. The combo box then owns the list.
    setModel(m_popupList->model());
    setView(m_popupList);
    m_emptyLabel = new QLabel(this);
    m_emptyLabel->setStyleSheet(QStringLiteral("font-size: 12px;color: #FFFFFF;"));
    // The label lies over the combo box itself. Its right margin of 40 keeps the text clear of the
    // 14 px arrow and the 10 px padding beside it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 9, 40, 8);
    layout->setSpacing(0);
    layout->addWidget(m_emptyLabel);
    updateStyle();
    // Reacts to a press in the popup, not to a change of the current index: selectText does not
    // raise signalCurrentRow, while pressing the row that is already selected does.
    connect(m_popupList, &QListWidget::itemPressed, this, [this](QListWidgetItem *item) {
        const int row = item->data(kComboItemRole).toInt();
        qDebug() << "////current" << row;
        emit signalCurrentRow(row);
    });
}

ZuCourseComboBoxListItem::~ZuCourseComboBoxListItem() = default;

void ZuCourseComboBoxListItem::setItems(const QStringList &texts)
{
    m_texts = texts;
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    font.setWeight(QFont::Thin);
    for (int i = 0; i < texts.size(); ++i) {
        auto *item = new QListWidgetItem(m_popupList);
        item->setSizeHint(QSize(width(), 33));
        item->setFont(font);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setText(texts.at(i));
        // The index into texts, so signalCurrentRow gives the caller a position in the list it
        // passed in.
        item->setData(kComboItemRole, i);
    }
    m_emptyLabel->setVisible(texts.isEmpty());
}

void ZuCourseComboBoxListItem::selectText(const QString &text)
{
    const int index = m_texts.indexOf(text);
    // For an unknown text the index is one past the last, for example 3 for three texts. Qt finds
    // no such row and leaves the box without a selection. Of duplicate texts the first one wins.
    setCurrentIndex(index < 0 ? m_texts.size() : index);
}

void ZuCourseComboBoxListItem::setEmptyText(const QString &text) { m_emptyLabel->setText(text); }

void ZuCourseComboBoxListItem::updateStyle()
{
    setStyleSheet(QLatin1String(kComboStyle));
    m_popupList->setStyleSheet(popupStyle());
}

// --- level meter and slider ------------------------------------------------------------------------

ZuCourseProgressBar::ZuCourseProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    // The style rules select by object name, so giving the bar another name would drop its look.
    setObjectName(QStringLiteral("ZuCourseProgressBar"));
    setStyleSheet(QStringLiteral("QProgressBar#ZuCourseProgressBar{background:#FFFFFF;border:none;border-radius:3px;"
                                 "text-align:center;}QProgressBar#ZuCourseProgressBar::chunk{background:#2C7DFB;"
                                 "border-radius:3px;}"));
    setTextVisible(false);
}

ZuCourseSlider::ZuCourseSlider(QWidget *parent)
    : ZuRemoteSlider(parent)
{
    setObjectName(QStringLiteral("ZuCourseSlider"));
    setOrientation(Qt::Horizontal);
    setMinimum(1);
    setMaximum(10);
    setValue(6);
    setSingleStep(1);
}

// The constructor sets the orientation but no style, so the look below arrives only through a call
// with Qt::Horizontal. Another orientation leaves the style sheet as it was.
void ZuCourseSlider::setSliderOrientation(Qt::Orientation orientation)
{
    setOrientation(orientation);
    if (orientation != Qt::Horizontal)
        return;
    // The handle is 12 px plus two 2 px borders, 16 in all. Margins of -6 let it stand out of the
    // 4 px groove, 4 + 6 + 6 = 16, and the radius of 8 makes it round.
    setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:4px;border-radius:2px;padding-left:0px;padding-right:0px;}"
        "QSlider::handle:horizontal{width:12px;border:2px solid #2C7DFB;background:#ffffff;margin-top:-6px;"
        "margin-bottom:-6px;border-radius:8px;}"
        "QSlider::sub-page:horizontal{background:#2C7DFB;height:4px;border-radius:2px;}"
        "QSlider::add-page:horizontal{background:#FFFFFF;height:4px;border-radius:2px;}"));
}

// --- line edit with icon ---------------------------------------------------------------------------

ZuCourseLineEditIcon::ZuCourseLineEditIcon(QWidget *parent, int mode)
    : QLineEdit(parent)
    , m_mode(mode)
{
    setTextMargins(10, 0, 0, 0);
    updateStyle();
    m_iconLabel = new QLabel(this);
}

void ZuCourseLineEditIcon::setIcon(const QString &path)
{
    m_iconPath = path;
    updateIcon();
}

void ZuCourseLineEditIcon::setIconActive(const QString &path)
{
    m_iconActivePath = path;
    updateIcon();
}

void ZuCourseLineEditIcon::setIconInactive(const QString &path)
{
    m_iconInactivePath = path;
    updateIcon();
}

void ZuCourseLineEditIcon::setEditSize(int width, int height)
{
    setFixedSize(width, height);
    // The 12 px icon ends 8 px before the right edge, centred vertically: an edit of 200 x 32 puts
    // it at x 180, y 10. mousePressEvent takes this same rectangle as the clickable area.
    m_iconLabel->setGeometry(width - 20, (height - 12) / 2, 12, 12);
}

void ZuCourseLineEditIcon::setFontPixelSize(int pixelSize)
{
    m_fontPixelSize = pixelSize;
    updateStyle();
}

// Only stores the radius; it shows after the next updateStyle, which setFontPixelSize runs, so
// call this one first.
void ZuCourseLineEditIcon::setBorderRadius(int pixelSize) { m_borderRadius = pixelSize; }

void ZuCourseLineEditIcon::updateStyle()
{
    // Other modes get no style sheet and no alignment from here.
    if (m_mode < 1 || m_mode > 3)
        return;
    setStyleSheet(QStringLiteral("QLineEdit{background: #19325C;border-radius: %2px;font-size: %1px;"
                                 "font-family:\"Microsoft YaHei\";font-weight:400;color: #FFFFFF;}")
                      .arg(m_fontPixelSize)
                      .arg(m_borderRadius));
    setAlignment(Qt::AlignLeft);
}

void ZuCourseLineEditIcon::setIconReset()
{
    qDebug() << "///setIconReset";
    m_state = false;
    updateIcon();
}

// Switches the icon to inactive without emitting signalIconClicked; with false it leaves the state
// alone.
void ZuCourseLineEditIcon::resetIcon(bool doIt)
{
    if (!doIt)
        return;
    m_state = false;
    updateIcon();
}

// Modes 1 and 3 choose between the active and inactive pictures by m_state; the others show the
// one from setIcon whatever the state is. Each setter calls this, so the pictures may be set in
// any order.
void ZuCourseLineEditIcon::updateIcon()
{
    if (m_mode == 1 || m_mode == 3) {
        m_shownIcon = m_state ? m_iconActivePath : m_iconInactivePath;
        if (m_mode == 1)
            qDebug() << "///updateIcon" << m_state;
    } else {
        m_shownIcon = m_iconPath;
    }
    if (m_iconLabel)
        m_iconLabel->setStyleSheet(QStringLiteral("QLabel{image:url(%1);border: 0px;}").arg(m_shownIcon));
}

void ZuCourseLineEditIcon::mousePressEvent(QMouseEvent *event)
{
    // A plain QLabel ignores mouse presses, so one on the icon reaches this widget, in its own
    // coordinates. It flips the state, reports the new value and does not count as a click on the
    // text.
    if (m_iconLabel->geometry().contains(event->pos())) {
        m_state = !m_state;
        updateIcon();
        emit signalIconClicked(m_state);
        return;
    }
    // Emitted before the state is set, so if a directly connected slot resets the icon, the next
    // lines make it active again.
    emit signalClicked();
    m_state = true;
    updateIcon();
}

void ZuCourseLineEditIcon::mouseMoveEvent(QMouseEvent *event)
{
    // The arrow cursor already appears 5 px outside the icon: a 22 px square around the 12 px one
    // that takes clicks.
    const QRect around = m_iconLabel->geometry().adjusted(-5, -5, 5, 5);
    setCursor(around.contains(event->pos()) ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// --- classroom picker ------------------------------------------------------------------------------

namespace {

// Repaints the whole column, since the previously marked item is not passed in. Third-column items
// have no item widget, so only their text colour changes; elsewhere the arrow is scaled to its
// label, 10 px in the first column and 8 px in the second.
void markItems(QListWidget *column, QListWidgetItem *current)
{
    for (int i = 0; i < column->count(); ++i) {
        QListWidgetItem *item = column->item(i);
        const bool selected = item == current;
        item->setForeground(QColor(selected ? QStringLiteral("#2C7DFB") : QStringLiteral("#FFFFFF")));
        if (QWidget *widget = column->itemWidget(item)) {
            if (auto *arrow = widget->findChild<QLabel *>()) {
                arrow->setPixmap(QPixmap(selected ? QStringLiteral(":/ZuCourseSetting/res/img/listRightPressed.svg")
                                                  : QStringLiteral(":/ZuCourseSetting/res/img/listRight.svg"))
                                     .scaled(arrow->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
        }
    }
}

// corners holds the radius rules for the outer edge: the first column rounds its left side, the
// third its right side, to match the panel's 3 px corners, and the middle one stays square.
QString columnStyle(const QString &name, const QString &corners, bool hoverRules)
{
    // Item text colours stay the items' own (the marking), so no ::item colour here.
    QString sheet =
        QStringLiteral("QListWidget#%1{color:#FFFFFF;background:#19325C;border:0px;%2}").arg(name, corners);
    if (hoverRules)
        sheet += QStringLiteral("QListWidget#%1::item:hover{color:#2C7DFB;background:transparent;padding:0px;}"
                                "QListWidget#%1::item:selected{color:#2C7DFB;background:transparent;}")
                     .arg(name);
    return sheet;
}

} // namespace

ZuCourseComboBoxLevel::ZuCourseComboBoxLevel(QWidget *parent)
    : QWidget(parent)
{
    // Without a compositor X11 draws no drop shadow; the flag keeps one off where there is.
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setObjectName(QStringLiteral("ZuCourseComboBoxLevel"));
    setFixedSize(311, 133);
    setStyleSheet(QStringLiteral("QWidget#ZuCourseComboBoxLevel{background: #19325C;border: 0px;}"));
    m_itemFont.setFamily(QStringLiteral("Microsoft YaHei"));
    m_itemFont.setPixelSize(12);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("widgetMatchingPopup"));
    m_panel->setFixedSize(size());
    m_panel->setStyleSheet(QStringLiteral("QWidget#widgetMatchingPopup{background: #19325C;border-radius: 3px;}"));
    outer->addWidget(m_panel);

    auto *inner = new QHBoxLayout(m_panel);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);
    auto separator = [this](const QString &name) {
        auto *line = new QLabel(m_panel);
        line->setObjectName(name);
        line->setFixedWidth(1);
        line->setStyleSheet(QStringLiteral("QLabel#%1{background: #75777D;border: 0px;}").arg(name));
        return line;
    };
    m_column1 = new QListWidget(m_panel);
    m_column1->setObjectName(QStringLiteral("listColumn1"));
    m_column1->setFixedWidth(103);
    m_column1->setStyleSheet(columnStyle(m_column1->objectName(),
        QStringLiteral("border-top-left-radius:3px;border-bottom-left-radius:3px;"), true));
    m_column2 = new QListWidget(m_panel);
    m_column2->setObjectName(QStringLiteral("listColumn2"));
    m_column2->setFixedWidth(103);
    m_column2->setStyleSheet(columnStyle(m_column2->objectName(), QString(), true));
    // No fixed width here: of the 309 px inside the panel's margins, 103 + 1 + 103 + 1 go to the
    // other columns and the separators, which leaves 101.
    m_column3 = new QListWidget(m_panel);
    m_column3->setObjectName(QStringLiteral("listColumn3"));
    m_column3->setStyleSheet(columnStyle(m_column3->objectName(),
        QStringLiteral("border-top-right-radius:3px;border-bottom-right-radius:3px;"), false));
    for (QListWidget *column : { m_column1, m_column2, m_column3 }) {
        column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The columns take no keyboard focus, so entries are picked with the mouse.
        column->setFocusPolicy(Qt::NoFocus);
    }
    inner->addWidget(m_column1);
    inner->addWidget(separator(QStringLiteral("layoutMenuLine1")));
    inner->addWidget(m_column2);
    inner->addWidget(separator(QStringLiteral("layoutMenuLine2")));
    inner->addWidget(m_column3);
    inner->addStretch();

    connect(m_column1, &QListWidget::currentItemChanged, this, &ZuCourseComboBoxLevel::onColumn1Changed);
    connect(m_column2, &QListWidget::currentItemChanged, this, &ZuCourseComboBoxLevel::onColumn2Changed);
    connect(m_column3, &QListWidget::currentItemChanged, this, &ZuCourseComboBoxLevel::onColumn3Changed);
    hide();
}

// Counts from 1; any value other than 1 or 2 gives the third column.
QListWidget *ZuCourseComboBoxLevel::column(int index) const
{
    return index == 1 ? m_column1 : index == 2 ? m_column2 : m_column3;
}

void ZuCourseComboBoxLevel::addArrowItem(QListWidget *column, const MatchingStruct &entry, int arrowSize, bool alignLeft)
{
    auto *item = new QListWidgetItem(entry.name, column);
    item->setData(kEntryIdRole, entry.id);
    item->setFont(m_itemFont);
    item->setSizeHint(QSize(75, 20));
    if (alignLeft)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The item draws the text; this widget lies over it and carries just the arrow, pushed to the
    // right by the stretch. setItemWidget hands it to the column, which removes it along with the
    // item.
    auto *widget = new QWidget;
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    auto *arrow = new QLabel(widget);
    arrow->setFixedSize(arrowSize, arrowSize);
    arrow->setPixmap(QPixmap(QStringLiteral(":/ZuCourseSetting/res/img/listRight.svg"))
                         .scaled(arrow->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(arrow);
    layout->addSpacerItem(new QSpacerItem(3, 15, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->setItemWidget(item, widget);
}

// Shows the entries without a parentId in the first column and empties the others. The whole list
// is kept because the column handlers search it for children at each selection.
void ZuCourseComboBoxLevel::setMatchingList(const QList<MatchingStruct> &list)
{
    m_entries = list;
    clearLists();
    for (const MatchingStruct &entry : m_entries)
        if (entry.parentId.isEmpty())
            addArrowItem(m_column1, entry, 10, false);
}

void ZuCourseComboBoxLevel::clearLists()
{
    m_column1->clear();
    m_column2->clear();
    m_column3->clear();
}

// Lists the children of the chosen top-level entry. With A at the top, B under A and C under B,
// choosing A shows B in the second column, and choosing B then shows C in the third.
void ZuCourseComboBoxLevel::onColumn1Changed(QListWidgetItem *current)
{
    // The signal passes null when no item is current; the columns then stay as they are.
    if (!current)
        return;
    markItems(m_column1, current);
    m_column2->clear();
    // Its entries hang from the previous second-level choice, which has just gone.
    m_column3->clear();
    const QString id = current->data(kEntryIdRole).toString();
    for (const MatchingStruct &entry : m_entries)
        if (entry.parentId == id)
            addArrowItem(m_column2, entry, 8, true);
}

void ZuCourseComboBoxLevel::onColumn2Changed(QListWidgetItem *current)
{
    if (!current)
        return;
    markItems(m_column2, current);
    m_column3->clear();
    const QString id = current->data(kEntryIdRole).toString();
    for (const MatchingStruct &entry : m_entries) {
        if (entry.parentId != id)
            continue;
        // The last level has nothing below it, so these items are plain text without an arrow.
        auto *item = new QListWidgetItem(entry.name, m_column3);
        item->setData(kEntryIdRole, entry.id);
        item->setFont(m_itemFont);
        item->setSizeHint(QSize(75, 20));
    }
}

// Runs when the current item changes, so clicking the entry that is already current emits nothing.
void ZuCourseComboBoxLevel::onColumn3Changed(QListWidgetItem *current)
{
    if (!current)
        return;
    markItems(m_column3, current);
    const QString id = current->data(kEntryIdRole).toString();
    for (const MatchingStruct &entry : m_entries) {
        // Items get into this column by parentId alone; one whose level is not 3 is marked but
        // emits no selection.
        if (entry.level == 3 && entry.id == id) {
            emit signalSelected(buildPath(entry));
            return;
        }
    }
}

// Follows parentId upwards, so the result starts with the chosen entry: for C under B under A it
// is C, B, A.
QList<MatchingStruct> ZuCourseComboBoxLevel::buildPath(const MatchingStruct &entry) const
{
    QList<MatchingStruct> path { entry };
    // A parentId chain that loops would never reach a top-level entry: no real path is longer than the list.
    for (int steps = 0; !path.last().parentId.isEmpty() && steps < m_entries.size(); ++steps) {
        const QString parentId = path.last().parentId;
        auto parent = std::find_if(
            m_entries.cbegin(), m_entries.cend(), [&](const MatchingStruct &e) { return e.id == parentId; });
        // A parent that is not in the list becomes a blank entry. Its empty parentId ends the
        // walk, and pathText answers such a path with an empty string.
        path.append(parent == m_entries.cend() ? MatchingStruct() : *parent);
    }
    return path;
}

// Takes the entries in any order and rebuilds the chain from the links: it starts at the top-level
// entry and keeps appending the one whose parentId is the last id. C, B, A gives "A/B/C"; a path
// without a top-level entry that has an id gives an empty string.
QString ZuCourseComboBoxLevel::pathText(const QList<MatchingStruct> &path) const
{
    auto top = std::find_if(path.cbegin(), path.cend(), [](const MatchingStruct &e) { return e.parentId.isEmpty(); });
    if (top == path.cend() || top->id.isEmpty())
        return QString();
    QList<MatchingStruct> chain { *top };
    // Keeps the loop below finite: each entry joins once, so an entry that names itself or an
    // earlier one as its child cannot be appended again and again.
    auto inChain = [&](const MatchingStruct &e) {
        return std::any_of(chain.cbegin(), chain.cend(),
            [&](const MatchingStruct &c) { return c.id == e.id && c.parentId == e.parentId; });
    };
    for (;;) {
        auto next = std::find_if(path.cbegin(), path.cend(),
            [&](const MatchingStruct &e) { return e.parentId == chain.last().id && !inChain(e); });
        if (next == path.cend())
            break;
        chain.append(*next);
    }
    QString text;
    for (const MatchingStruct &e : chain)
        text += e.name + QLatin1Char('/');
    // Drops the slash after the last name; the chain holds at least the top entry, so there is one
    // to drop.
    text.chop(1);
    return text;
}

// Qt closes a popup window when the user presses outside it, so signalClose covers that case too.
// A plain hide() does not come through here and sends no signal.
void ZuCourseComboBoxLevel::closeEvent(QCloseEvent *event)
{
    qDebug() << "///closeEvent";
    emit signalClose();
    QWidget::closeEvent(event);
}
