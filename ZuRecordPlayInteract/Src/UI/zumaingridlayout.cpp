/*
 * Builds the column of tool buttons with their pop-ups and clocks and keeps it in step with the
 * device in both directions. A user's toggle or pick runs a handler that updates the buttons and
 * passes through send, which adds the room and emits sigCmd. Commands from the device enter at
 * slotArmCmd, which checks the room and then changes the buttons with their signals muted, so that
 * nothing is sent back. The two clocks supply both the texts on the buttons and the seconds sent
 * to the device. Pop-ups open on a button's toggle, and their closing signals uncheck that button
 * again.
 */
#include "zumaingridlayout.h"

#include "deviceclock.h"
#include "loginsession.h"
#include "zuclassroomlistpopwidget.h"
#include "zulayoutpopwidget.h"
#include "zulivepopwidget.h"
#include "zutoolbutton.h"
#include "zujson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Buttons that change under incoming commands: their own toggled handlers must not run.
class Blocker
{
public:
    explicit Blocker(QObject *object)
        : m_object(object)
        , m_was(object->blockSignals(true))
    {
    }
    // Puts back the earlier state instead of plain false, so an object that was already blocked
    // stays blocked.
    ~Blocker() { m_object->blockSignals(m_was); }

private:
    QObject *m_object;
    bool m_was;
};

} // namespace

ZuMainGridLayout::ZuMainGridLayout(QWidget *parent)
    : QGridLayout(parent)
{
    setContentsMargins(20, 20, 20, 20);
    setSpacing(0);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_pause = makeButton(QStringLiteral(":/images/pause"), 78, true);
    m_pause->setObjectName(QStringLiteral("pauseButton"));
    m_pause->setBorderRadius(32, 32, 0, 0);
    m_pause->updateStyle();
    m_pause->setButtonName(tr("Pause recording"));
    m_pause->setTextColor(QColor(QStringLiteral("#FFFFFF")));
    m_pause->setNameVisible(true);
    // The pause button is there only during a recording. It sits above the record button, so
    // whichever of the two is on top carries the rounded upper corners; the record handlers swap
    // the radius when pause appears or goes.
    m_pause->hide();
    m_record = makeButton(QStringLiteral(":/images/record"), 78, true);
    m_record->setObjectName(QStringLiteral("recordButton"));
    m_record->setBorderRadius(32, 32, 0, 0);
    m_record->updateStyle();
    m_record->setButtonName(QStringLiteral("00:00:00"));
    m_record->setNameVisible(false);

    m_liveStack = new QStackedWidget;
    m_liveStack->setObjectName(QStringLiteral("liveStack"));
    m_liveStack->setFixedSize(64, 78);
    m_live = makeButton(QStringLiteral(":/images/live"), 78, true);
    m_live->setObjectName(QStringLiteral("liveButton"));
    m_living = makeButton(QStringLiteral(":/images/living"), 78, true);
    m_living->setObjectName(QStringLiteral("livingButton"));
    m_living->setButtonName(QStringLiteral("00:00:00"));
    m_living->setNameVisible(true);
    // Index 0 is the button for no broadcast, index 1 the one with the running time; onLiveStatus
    // and liveCommand switch by these numbers.
    m_liveStack->addWidget(m_live);
    m_liveStack->addWidget(m_living);
    m_liveStack->setCurrentIndex(0);

    m_classroom = makeButton(QStringLiteral(":/images/empty_room_query"), 74, true);
    m_classroom->setObjectName(QStringLiteral("classroomButton"));
    m_twoStream = makeButton(QStringLiteral(":/images/two_stream"), 74, true);
    m_twoStream->setObjectName(QStringLiteral("twoStreamButton"));
    m_lock = makeButton(QStringLiteral(":/images/lock"), 74, true);
    m_lock->setObjectName(QStringLiteral("lockButton"));
    m_layout = makeButton(QStringLiteral(":/images/layout"), 74, true);
    m_layout->setObjectName(QStringLiteral("layoutButton"));
    m_pageUp = makeButton(QStringLiteral(":/images/last_page"), 74, false);
    m_pageUp->setObjectName(QStringLiteral("pageUpButton"));
    m_pageDown = makeButton(QStringLiteral(":/images/next_page"), 74, false);
    m_pageDown->setObjectName(QStringLiteral("pageDownButton"));
    m_pageDown->setBorderRadius(0, 0, 32, 32);
    m_pageDown->updateStyle();
    // Paging stays off until a "page" command with the action "changed" tells the current and last
    // page.
    m_pageUp->setButtonEnable(false);
    m_pageDown->setButtonEnable(false);
    for (QWidget *control : { static_cast<QWidget *>(m_pause), static_cast<QWidget *>(m_record),
             static_cast<QWidget *>(m_liveStack), static_cast<QWidget *>(m_classroom),
             static_cast<QWidget *>(m_twoStream), static_cast<QWidget *>(m_lock), static_cast<QWidget *>(m_layout),
             static_cast<QWidget *>(m_pageUp), static_cast<QWidget *>(m_pageDown) })
        m_column->addWidget(control);
    addLayout(m_column, 0, 0, Qt::AlignRight | Qt::AlignVCenter);

    // The pop-ups are top-level windows without a parent, so nothing deletes them on its own; the
    // destructor does.
    m_classroomPop = new ZuClassroomListPopWidget;
    m_classroomPop->setRelatedWidget(m_classroom);
    m_layoutPop = new ZuLayoutPopWidget;
    m_layoutPop->setRelatedWidget(m_layout);
    m_livePop = new ZuLivePopWidget;
    m_livePop->setRelatedWidget(m_living);

    m_recordClock = new DeviceClock(this);
    m_liveClock = new DeviceClock(this);
    connect(m_recordClock, &DeviceClock::textChanged, m_record, &ZuToolButton::setButtonName);
    // One clock drives both the text on the tool button and the elapsed time in the pop-up, so the
    // two cannot drift apart.
    connect(m_liveClock, &DeviceClock::textChanged, m_living, &ZuToolButton::setButtonName);
    connect(m_liveClock, &DeviceClock::textChanged, m_livePop, &ZuLivePopWidget::setLiveTime);

    connect(m_record, &ZuToolButton::toggled, this, &ZuMainGridLayout::onRecordToggled);
    connect(m_pause, &ZuToolButton::toggled, this, &ZuMainGridLayout::onPauseToggled);
    connect(m_livePop, &ZuLivePopWidget::sigLiveStatus, this, &ZuMainGridLayout::onLiveStatus);
    connect(m_twoStream, &ZuToolButton::toggled, this,
        [this](bool on) { send(QStringLiteral("double"), on ? QStringLiteral("start") : QStringLiteral("stop")); });
    connect(m_lock, &ZuToolButton::toggled, this,
        [this](bool on) { send(QStringLiteral("lock"), on ? QStringLiteral("open") : QStringLiteral("close")); });
    connect(m_layoutPop, &ZuLayoutPopWidget::sigLayoutCheck, this,
        [this](int type) { send(QStringLiteral("layout"), QStringLiteral("select"), { { QStringLiteral("type"), type } }); });
    connect(m_classroomPop, &ZuClassroomListPopWidget::sigUserCheck, this, [this](const QString &id, bool check) {
        send(QStringLiteral("vth"), check ? QStringLiteral("select") : QStringLiteral("cancel"),
            { { QStringLiteral("userid"), id } });
    });
    connect(m_pageUp, &ZuToolButton::clicked, this, [this] { send(QStringLiteral("page"), QStringLiteral("up")); });
    connect(m_pageDown, &ZuToolButton::clicked, this, [this] { send(QStringLiteral("page"), QStringLiteral("down")); });

    connect(m_classroom, &ZuToolButton::toggled, this,
        [this](bool on) { placePopup(m_classroomPop, m_classroom, 16, 72, on); });
    connect(m_layout, &ZuToolButton::toggled, this, [this](bool on) { placePopup(m_layoutPop, m_layout, 16, 66, on); });
    // Both live buttons open the same pop-up, and m_living serves as the anchor for either.
    for (ZuToolButton *button : { m_live, m_living })
        connect(button, &ZuToolButton::toggled, this, [this](bool on) { placePopup(m_livePop, m_living, 11, 5, on); });
    // The left-button release that the Windows build injects after a pop-up closed has no counterpart
    // here: Qt delivers the release of the closing click itself, so nothing is injected.
    connect(m_classroomPop, &ZuPopupWidget::hidePopupWidget, this, [this] { setChecked(m_classroom, false); });
    connect(m_layoutPop, &ZuPopupWidget::hidePopupWidget, this, [this] { setChecked(m_layout, false); });
    connect(m_classroomPop, &ZuPopupWidget::hideByClickedOtherArea, this, [this] { popupClosedByClick(m_classroom); });
    connect(m_layoutPop, &ZuPopupWidget::hideByClickedOtherArea, this, [this] { popupClosedByClick(m_layout); });
    // Both buttons are unchecked, because a start or stop made in the pop-up switches the stack
    // before this signal arrives: the button that opened it may no longer be the one in front.
    connect(m_livePop, &ZuPopupWidget::hideByClickedOtherArea, this, [this] {
        popupClosedByClick(m_living);
        popupClosedByClick(m_live);
    });
}

ZuMainGridLayout::~ZuMainGridLayout()
{
    delete m_classroomPop;
    delete m_layoutPop;
    delete m_livePop;
}

ZuToolButton *ZuMainGridLayout::makeButton(const QString &image, int height, bool checkable)
{
    auto *button = new ZuToolButton;
    button->setFixedSize(64, height);
    button->setImagePath(image);
    button->setCheckable(checkable);
    button->setCursor(Qt::PointingHandCursor);
    button->updateStyle();
    return button;
}

// Outside teacher mode the live, two-stream and lock controls are hidden; recording, classroom,
// layout and paging are not touched.
void ZuMainGridLayout::setTeacherMode(bool teacher)
{
    m_teacher = teacher;
    m_liveStack->setVisible(teacher);
    m_twoStream->setVisible(teacher);
    m_lock->setVisible(teacher);
}

// Single way out for commands. The data is taken by value, so adding the room does not alter the
// caller's object. Picking layout 2, for instance, emits type "layout", action "select" and a
// compact JSON object holding type 2 and the room id.
void ZuMainGridLayout::send(const QString &type, const QString &action, QJsonObject data)
{
    data.insert(QStringLiteral("roomid"), LoginSession::getInstance()->roomId());
    emit sigCmd(type, action, QJsonDocument(data).toJson(QJsonDocument::Compact));
}

// Changes a button without running its toggled handlers, so no command goes out and no pop-up
// moves. Since nothing connected to the button's signals reacts, the image is updated by hand.
void ZuMainGridLayout::setChecked(ZuToolButton *button, bool checked)
{
    Blocker block(button);
    button->setChecked(checked);
    button->updateImage(checked);
}

void ZuMainGridLayout::startRecordTimer(int seconds) { m_recordClock->start(seconds); }

void ZuMainGridLayout::stopRecordTimer() { m_recordClock->stop(); }

void ZuMainGridLayout::startLiveTimer(int seconds) { m_liveClock->start(seconds); }

void ZuMainGridLayout::stopLiveTimer() { m_liveClock->stop(); }

// Runs when the user toggles the button; recordings started or stopped by the device go through
// recordCommand, where the signal is muted.
void ZuMainGridLayout::onRecordToggled(bool checked)
{
    m_pause->setVisible(checked);
    // Each recording starts and ends unpaused. The muted setter matters here, since a plain
    // uncheck of a paused button would send "resume".
    setChecked(m_pause, false);
    m_pause->setButtonName(tr("Pause recording"));
    if (checked) {
        m_record->setBorderRadius(0, 0, 0, 0);
        m_record->updateStyle();
        startRecordTimer(0);
        send(QStringLiteral("record"), QStringLiteral("start"), { { QStringLiteral("time"), 0 } });
        m_record->setNameVisible(true);
    } else {
        m_record->setBorderRadius(32, 32, 0, 0);
        m_record->updateStyle();
        // The length has to be read before stopRecordTimer sets the clock back to 0.
        send(QStringLiteral("record"), QStringLiteral("stop"), { { QStringLiteral("time"), m_recordClock->seconds() } });
        stopRecordTimer();
        m_record->setNameVisible(false);
    }
}

void ZuMainGridLayout::onPauseToggled(bool checked)
{
    if (checked) {
        m_pause->setButtonName(tr("Resume recording"));
        // Halting keeps the count, so the paused time can be sent now and picked up again on
        // resume.
        m_recordClock->halt();
        send(QStringLiteral("record"), QStringLiteral("pause"), { { QStringLiteral("time"), m_recordClock->seconds() } });
    } else {
        m_pause->setButtonName(tr("Pause recording"));
        // Restarts the clock from its own kept count: paused at 75 seconds, it shows 00:01:15 at
        // once, and 75 is the time sent.
        startRecordTimer(int(m_recordClock->seconds()));
        send(QStringLiteral("record"), QStringLiteral("resume"), { { QStringLiteral("time"), m_recordClock->seconds() } });
    }
}

// Answers a start or stop made in the live pop-up. The map is read only for a start and holds the
// course id and its planned length in seconds.
void ZuMainGridLayout::onLiveStatus(bool living, const QVariantMap &map)
{
    if (living) {
        startLiveTimer(0);
        send(QStringLiteral("live"), QStringLiteral("start"),
            { { QStringLiteral("time"), 0 },
                { QStringLiteral("liveid"), QJsonValue::fromVariant(map.value(QStringLiteral("liveid"))) },
                { QStringLiteral("duration"), QJsonValue::fromVariant(map.value(QStringLiteral("duration"))) } });
        m_liveStack->setCurrentIndex(1);
    } else {
        // As with recording, the elapsed seconds are sent before the clock is cleared.
        send(QStringLiteral("live"), QStringLiteral("stop"), { { QStringLiteral("time"), m_liveClock->seconds() } });
        stopLiveTimer();
        m_liveStack->setCurrentIndex(0);
    }
}

// Puts the pop-up to the left of the button with a gap of dx and its top dy above the button's.
// With the button at global (1000, 500), the 300 wide layout pop-up with dx 16 and dy 66 lands at
// (684, 434). Moving before showing avoids a jump on screen.
void ZuMainGridLayout::placePopup(ZuPopupWidget *popup, QWidget *button, int dx, int dy, bool show)
{
    const QPoint p = button->mapToGlobal(QPoint(0, 0));
    popup->move(p.x() - popup->width() - dx, p.y() - dy);
    popup->setVisible(show);
}

void ZuMainGridLayout::popupClosedByClick(ZuToolButton *button) { setChecked(button, false); }

void ZuMainGridLayout::slotUserChanged(const QList<Sdk::User> &users) { m_classroomPop->setUserList(users); }

void ZuMainGridLayout::slotArmCmd(const QString &type, const QString &action, const QByteArray &data)
{
    const QVariantMap map = ZuJson::parse(data).object().toVariantMap();
    const QString roomId = LoginSession::getInstance()->roomId();
    qDebug() << "slotArmCmd" << type << action << data << roomId << map.value(QStringLiteral("roomid"));
    // Commands for another room are dropped. The empty check is needed as well: with no room set,
    // a command lacking a room id would otherwise compare equal.
    if (map.value(QStringLiteral("roomid")).toString() != roomId || roomId.isEmpty())
        return;
    if (type == QLatin1String("record")) {
        recordCommand(action, map);
    } else if (type == QLatin1String("live")) {
        liveCommand(action, map);
    } else if (type == QLatin1String("double")) {
        // Both actions are tested by name, so an unknown one leaves the button alone instead of
        // counting as "stop". "vth" and "lock" are handled likewise.
        if (action == QLatin1String("start") || action == QLatin1String("stop"))
            setChecked(m_twoStream, action == QLatin1String("start"));
    } else if (type == QLatin1String("vth")) {
        if (action == QLatin1String("select") || action == QLatin1String("cancel"))
            m_classroomPop->setUserCheck(map.value(QStringLiteral("userid")).toString(), action == QLatin1String("select"));
        else if (action == QLatin1String("list"))
            m_classroomPop->setVthList(map.value(QStringLiteral("userlist")).toList());
    } else if (type == QLatin1String("lock")) {
        if (action == QLatin1String("open") || action == QLatin1String("close"))
            setChecked(m_lock, action == QLatin1String("open"));
    } else if (type == QLatin1String("layout")) {
        // A missing type reads as 0, for which the pop-up has no button, so the choice stays as it
        // was.
        m_layoutPop->setLayoutCheck(map.value(QStringLiteral("type")).toInt());
    } else if (type == QLatin1String("page") && action == QLatin1String("changed")) {
        const int current = map.value(QStringLiteral("curpage")).toInt();
        // On page 1 there is nothing before and on the last page nothing after. Page 1 of 3
        // enables just the down button; page 1 of 1 disables both.
        m_pageUp->setButtonEnable(current != 1);
        m_pageDown->setButtonEnable(map.value(QStringLiteral("maxpage")).toInt() != current);
    }
}

// Brings the buttons to the state that the user's own toggles would give, but sends nothing.
// Actions other than these four are ignored.
void ZuMainGridLayout::recordCommand(const QString &action, const QVariantMap &map)
{
    const int time = map.value(QStringLiteral("time")).toInt();
    if (action == QLatin1String("start")) {
        m_pause->show();
        setChecked(m_pause, false);
        m_pause->setButtonName(tr("Pause recording"));
        m_record->setBorderRadius(0, 0, 0, 0);
        m_record->updateStyle();
        setChecked(m_record, true);
        // The clock starts at the device's time, so a recording already under way is shown
        // correctly: 125 gives 00:02:05.
        startRecordTimer(time);
        m_record->setNameVisible(true);
    } else if (action == QLatin1String("stop")) {
        m_pause->hide();
        setChecked(m_pause, false);
        m_pause->setButtonName(tr("Pause recording"));
        m_record->setBorderRadius(32, 32, 0, 0);
        m_record->updateStyle();
        setChecked(m_record, false);
        stopRecordTimer();
        m_record->setNameVisible(false);
    } else if (action == QLatin1String("pause")) {
        setChecked(m_pause, true);
        m_pause->setButtonName(tr("Resume recording"));
        // A pause keeps the time counted here; the command's own time is used for "start" and
        // "resume".
        m_recordClock->halt();
    } else if (action == QLatin1String("resume")) {
        setChecked(m_pause, false);
        m_pause->setButtonName(tr("Pause recording"));
        startRecordTimer(time);
    }
}

// Follows a broadcast started or stopped on the device's side. The check state of m_living stands
// for its pop-up being open, so a start changes the image alone, while a stop unchecks the button.
void ZuMainGridLayout::liveCommand(const QString &action, const QVariantMap &map)
{
    if (action == QLatin1String("start")) {
        m_liveStack->setCurrentIndex(1);
        m_living->updateImage(true);
        m_livePop->setCurrentPage(2);
        startLiveTimer(map.value(QStringLiteral("time")).toInt());
        // The command is read for the course id and time only, so teacher, subject and title have
        // to be requested; until the reply comes, the page shows what it held before.
        m_livePop->liveDetail(map.value(QStringLiteral("liveid")).toString());
    } else if (action == QLatin1String("stop")) {
        m_liveStack->setCurrentIndex(0);
        setChecked(m_living, false);
        // Going back to page 1 also requests the list anew, so the ended course does not linger in
        // it.
        m_livePop->setCurrentPage(1);
        stopLiveTimer();
    }
}
