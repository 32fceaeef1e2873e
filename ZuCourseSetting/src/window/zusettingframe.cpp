/*
 * Supplies the frame that both settings dialogs use: a title bar, a menu column and a page stack,
 * returned as a record of pointers. A dialog sets its object name, calls build, adds its entries
 * with menuEntry, fills the stack with its pages and then calls connectSharedEntries for the
 * video, audio and recording entries. An event filter keeps the bar's title equal to the window's.
 * The frame does not track which entry is selected: entries start in the normal style, and the
 * dialogs swap styles themselves.
 */
#include "zusettingframe.h"

#include "zubordershadow.h"
#include "zuwidgetaudio.h"
#include "zuwidgetrecord.h"
#include "zuwidgetvideo.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ZuSettingFrame {

namespace {
// The bar's title is the window's title, also when the window names itself later or anew (its language).
class TitleFollower : public QObject
{
public:
    // Being a child of the label, the filter is deleted with it, and Qt then drops it from the
    // window. It therefore needs no owner elsewhere and does not outlive m_title.
    TitleFollower(QWidget *window, QLabel *title)
        : QObject(title)
        , m_window(window)
        , m_title(title)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt stores the new title before it sends this event, so windowTitle() already returns the
        // new text.
        if (watched == m_window && event->type() == QEvent::WindowTitleChange)
            m_title->setText(m_window->windowTitle());
        // The base returns false, so the window still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    QLabel *m_title;
};

// %1 is the background, the one thing in which a normal and a selected entry differ: transparent
// against #2C7DFB.
const QString kEntryStyle = QStringLiteral("QPushButton{background:%1;font-size:12px;font-family:\"Microsoft YaHei\";"
                                           "font-weight:400;color:#FFFFFF;border:0px;}");
}

QString styleNormal() { return kEntryStyle.arg(QStringLiteral("transparent")); }
QString styleSelected() { return kEntryStyle.arg(QStringLiteral("#2C7DFB")); }

Parts build(QDialog *window, const QString &menuBackground, int iconSide)
{
    Parts parts;
    window->setAttribute(Qt::WA_TranslucentBackground);
    // The size is fixed, so the inner sizes follow from it: less the margins of 10 the container
    // is 759 x 558, and below the bar of 40 the body is 518 high.
    window->setFixedSize(779, 578);
    // The object name is read now, once. A name given after build would leave this rule without a
    // match.
    window->setStyleSheet(QStringLiteral("QWidget#%1{background: #0D1E3B;border: 0px;}").arg(window->objectName()));

    parts.mainLayout = new QHBoxLayout(window);
    parts.mainLayout->setContentsMargins(10, 10, 10, 10);
    parts.mainLayout->setSpacing(0);
    parts.container = new QWidget(window);
    parts.container->setObjectName(QStringLiteral("widgetContainer"));
    parts.container->setAttribute(Qt::WA_StyledBackground);
    parts.container->setStyleSheet(
        QStringLiteral("QWidget#widgetContainer{background:#0D1E3B;border-radius:3px;border:0px;}"));
    parts.mainLayout->addWidget(parts.container);
    auto *column = new QVBoxLayout(parts.container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    parts.topBar = new QWidget(parts.container);
    parts.topBar->setObjectName(QStringLiteral("widgetTopBar"));
    parts.topBar->setAttribute(Qt::WA_StyledBackground);
    parts.topBar->setFixedHeight(40);
    parts.topBar->setStyleSheet(QStringLiteral("QWidget#widgetTopBar{background:transparent;border-bottom:1px solid "
                                               "#75777D;border-top-left-radius:3px;border-top-right-radius:3px;}"));
    auto *bar = new QHBoxLayout(parts.topBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addSpacing(10);
    auto *icon = new QLabel(parts.topBar);
    icon->setObjectName(QStringLiteral("labTopbarTitleIcon"));
    icon->setFixedSize(iconSide, iconSide);
    icon->setStyleSheet(QStringLiteral(
        "QLabel#labTopbarTitleIcon{image:url(:/ZuCourseSetting/res/img/Setting.svg);border:0px;}"));
    bar->addWidget(icon);
    bar->addSpacing(7);
    // May still be empty: the hall's dialog sets its title after build, and the TitleFollower
    // below then brings it here.
    auto *title = new QLabel(window->windowTitle(), parts.topBar);
    title->setObjectName(QStringLiteral("labTopbarTitle"));
    title->setFixedHeight(20);
    title->setStyleSheet(QStringLiteral("QLabel#labTopbarTitle{font-size:13px;font-family:\"Microsoft YaHei\";"
                                        "font-weight:400;color:#FFFFFF;}"));
    bar->addWidget(title);
    // Not kept in a variable, since the title label owns it.
    new TitleFollower(window, title);
    // Takes the free width, so the close button stays at the right edge, 10 pixels in.
    bar->addStretch();
    parts.close = new QPushButton(parts.topBar);
    parts.close->setObjectName(QStringLiteral("pbClose"));
    parts.close->setFixedSize(20, 20);
    parts.close->setStyleSheet(
        QStringLiteral("QPushButton#pbClose{image:url(:/ZuCourseSetting/res/img/Close.svg);border:0px;"
                       "background:transparent;}"));
    bar->addWidget(parts.close);
    bar->addSpacing(10);
    column->addWidget(parts.topBar);

    // Has no parent until addLayout below puts it into the container's column, which then owns it.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    parts.menu = new QWidget(parts.container);
    parts.menu->setObjectName(QStringLiteral("widgetMenu"));
    parts.menu->setAttribute(Qt::WA_StyledBackground);
    // One pixel more than the 165 of an entry, so the border on the right stays uncovered.
    parts.menu->setFixedWidth(166);
    parts.menu->setStyleSheet(QStringLiteral("QWidget#widgetMenu{background:%1;border-right:1px solid #75777D;"
                                             "border-bottom-left-radius:3px;}")
                                  .arg(menuBackground));
    parts.menuColumn = new QVBoxLayout(parts.menu);
    parts.menuColumn->setContentsMargins(0, 0, 0, 0);
    parts.menuColumn->setSpacing(0);
    body->addWidget(parts.menu);
    // Gets what the menu leaves: 759 - 166 = 593 pixels in width.
    parts.stack = new QStackedWidget(parts.container);
    body->addWidget(parts.stack);
    column->addLayout(body);

    parts.shadow = new ZuBorderShadow(window);
    parts.shadow->setRoundRadius(6);
    parts.shadow->bind(window);
    return parts;
}

QPushButton *menuEntry(const Parts &parts, const char *name, const QString &text)
{
    auto *entry = new QPushButton(text, parts.menu);
    // A null name leaves the entry without an object name, as both dialogs do for their recording
    // entry.
    if (name)
        entry->setObjectName(QLatin1String(name));
    entry->setFixedSize(165, 39);
    entry->setStyleSheet(styleNormal());
    // Appends at the end, so callers add the closing stretch only after their last entry.
    parts.menuColumn->addWidget(entry);
    return entry;
}

void connectSharedEntries(const Parts &parts, QPushButton *videoEntry, ZuWidgetVideo *video, QPushButton *audioEntry,
    ZuWidgetAudio *audio, QPushButton *recordEntry, ZuWidgetRecord *record)
{
    // The lambdas capture this pointer by value and not parts, which is a local of the calling
    // constructor and gone by the time of a click. The stack is also the connections' context, so
    // they end with it.
    QStackedWidget *stack = parts.stack;
    QObject::connect(videoEntry, &QPushButton::clicked, stack, [stack, video] {
        stack->setCurrentWidget(video);
        // Runs at each click, also when the page is already in front, and after the page has
        // become the current one.
        video->init();
    });
    QObject::connect(audioEntry, &QPushButton::clicked, stack, [stack, audio, video] {
        stack->setCurrentWidget(audio);
        audio->init();
        // The audio page replaces the video page, so a running camera test is told to stop and
        // does not go on behind it.
        emit video->signalStopTest();
    });
    QObject::connect(recordEntry, &QPushButton::clicked, stack, [stack, record] {
        stack->setCurrentWidget(record);
        record->init();
    });
}

} // namespace ZuSettingFrame
