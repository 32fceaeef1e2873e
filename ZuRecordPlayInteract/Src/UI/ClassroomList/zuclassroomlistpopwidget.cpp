/*
 * Shows a scrollable column of radio entries and mirrors a selection decided elsewhere. setVthList
 * and setUserList rebuild the column, storing each user id as the object name of the entry's image
 * button. A press emits that id with the wanted state, and setUserCheck finds the button by the
 * same id to set it. The button group is exclusive except while an entry is to be unchecked.
 */
#include "zuclassroomlistpopwidget.h"

#include "zucheckbutton.h"
#include "zuhoverscrollbar.h"
#include "zuimagebutton.h"

#include <QButtonGroup>
#include <QDebug>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ZuClassroomListPopWidget::ZuClassroomListPopWidget(QWidget *parent)
    : ZuPopupWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Leaves the corners outside the 8 px radius see-through; without it the window would show as
    // a full rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(222, 266);
    setStyleSheet(QStringLiteral(".ZuClassroomListPopWidget{background-color:#2E3249;border-radius:8px;}"));

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("classroomContent"));
    m_content->setStyleSheet(QStringLiteral("#classroomContent{background:transparent;}"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_entries = new QVBoxLayout;
    m_entries->setContentsMargins(22, 22, 22, 22);
    m_entries->setSpacing(16);
    column->addLayout(m_entries);
    // Takes the spare height, so that a few entries stay at the top instead of spreading over the
    // pop-up.
    column->addStretch();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setStyleSheet(QStringLiteral("border:0px;background:transparent;"));
    m_scrollArea->setWidget(m_content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setMouseTracking(true);
    // Both built-in bars are off because the hover bar created below is used instead.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *bar = new ZuHoverScrollBar(Qt::Vertical, m_scrollArea);
    bar->setVerticalScrollBarWidth(5);
    bar->setVerticalScrollBarHoverWidth(5);
    bar->setTBPadding(12);
    bar->bind(m_scrollArea);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scrollArea);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, &ZuClassroomListPopWidget::onButtonToggled);
    // Samples until the device sends its list; they can only be checked.
    const QStringList samples { tr("Classroom 101"), tr("Classroom 102"), tr("Teacher Wang"), tr("Teacher Li") };
    // Four names fill eight entries: i % 4 gives entry 4 the text of entry 0, while their group
    // ids stay distinct.
    for (int i = 0; i < 8; ++i)
        addEntry(samples.at(i % 4), QString(), i, false);
}

ZuClassroomListPopWidget::~ZuClassroomListPopWidget() = default;

void ZuClassroomListPopWidget::onButtonToggled(int, bool) { }

void ZuClassroomListPopWidget::clearEntries()
{
    // Runs from the last entry to the first, because deleting a widget takes it out of the layout
    // and shifts those behind it.
    for (int n = m_entries->count() - 1; n >= 0; --n) {
        QWidget *entry = m_entries->itemAt(n)->widget();
        if (QAbstractButton *button = m_group->button(n))
            m_group->removeButton(button);
        delete entry; // its image button leaves the group with it
    }
}

void ZuClassroomListPopWidget::addEntry(const QString &name, const QString &userId, int id, bool pressable)
{
    auto *entry = new ZuRadioButton(m_content);
    entry->setImagePath(QStringLiteral(":/images/radio"));
    entry->setButtonName(name);
    entry->setTextStyle(14, QColor(QStringLiteral("#FFFFFF")));
    entry->imageButton()->setCheckable(true);
    entry->imageButton()->setObjectName(userId);
    m_group->addButton(entry->imageButton(), id);
    if (pressable)
        connect(entry, &ZuRadioButton::sigButtonPressed, this, [this, entry] { onEntryPressed(entry); });
    m_entries->addWidget(entry);
}

void ZuClassroomListPopWidget::setVthList(const QVariantList &list)
{
    qDebug() << "setVthList" << list.size();
    clearEntries();
    for (int i = 0; i < list.size(); ++i) {
        const Sdk::User user = Sdk::User::fromVariantMap(list.at(i).toMap());
        qDebug() << user.toJson();
        // Users without a visible camera picture are left out. The id stays the position in the
        // list, so with the second of three skipped the ids are 0 and 2.
        if (!user.videoOn || user.videoMuted)
            continue;
        addEntry(user.userName(), user.userId(), i, true);
    }
}

void ZuClassroomListPopWidget::setUserList(const QList<Sdk::User> &users)
{
    clearEntries();
    for (int i = 0; i < users.size(); ++i) {
        const Sdk::User &user = users.at(i);
        // The room's list holds everyone, so being on stage is required here besides the camera
        // conditions of setVthList.
        if (!user.onStage || !user.videoOn || user.videoMuted)
            continue;
        addEntry(user.userName(), user.userId(), i, true);
    }
}

void ZuClassroomListPopWidget::onEntryPressed(ZuRadioButton *entry)
{
    // A checkable button toggles on release, so at the press this is still the old state: true
    // means the click asks to uncheck, and false is sent.
    const bool was = entry->imageButton()->isChecked();
    qDebug() << "0000000000" << was;
    m_group->setExclusive(!was); // a checked entry may then be unchecked, leaving none checked
    emit sigUserCheck(entry->imageButton()->objectName(), !was);
}

void ZuClassroomListPopWidget::setUserCheck(const QString &userId, bool checked)
{
    // An id without an entry changes nothing, not even the group's exclusivity.
    for (QAbstractButton *button : m_group->buttons()) {
        if (button->objectName() != userId)
            continue;
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
        // before unchecking and turned on before checking, which then unchecks the previous entry.
        m_group->setExclusive(checked);
        // Keeps the button's own signals quiet while the state is mirrored; the earlier blocking
        // state is put back afterwards.
        const bool blocked = button->blockSignals(true);
        button->setChecked(checked);
        button->blockSignals(blocked);
        return;
    }
}
