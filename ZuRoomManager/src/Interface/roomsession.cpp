/*
 * Runs a client's stay in a room, from a successful join until the return to the hall or the login
 * page. The constructor ties login, user, record and controller signals, dispatcher messages and
 * remote calls to handlers, many of which act only while m_inRoom is set. onJoinRoomResult sets
 * that flag and opens the course record, m_flushTimer keeps the record alive, and the usual way
 * out closes the record, leaves the room and opens the hall. A lost connection runs beside this,
 * with an overlay and m_reconnectTimer until the line returns or time runs out.
 */
#include "roomsession.h"

#include "loginsession.h"
#include "messagedispatcher.h"
#include "msgsession.h"
#include "roomtimings.h"
#include "rpcdispatcher.h"
#include "sdksession.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zuclassrecordhttpsession.h"
#include "zuextendcourseobject.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zumessagedialog.h"
#include "zuretranslate.h"
#include "zuroommaincontrol.h"
#include "zusettingscontrol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QPushButton>
#include <QUrl>

namespace {
// These numbers travel between clients: the sender's value selects the case in the receiver's
// onRpcResponse, so both ends must agree on them.
constexpr int kRpcAuthorise = 4;
constexpr int kRpcClassEnd = 20;    // RPC_CLASS_END
constexpr int kRpcSignOutRq = 24;   // RPC_ROOM_SIGN_OUT_RQ
constexpr int kRpcSignOutRs = 25;   // RPC_ROOM_SIGN_OUT_RS

// The player lives outside any session object and is created at first use. While it is empty,
// onUserIn plays the session's own sound.
std::function<void()> &enterSoundPlayer()
{
    static std::function<void()> player;
    return player;
}

QString ownUserId()
{
    return UserSession::getInstance()->self().userId();
}

// The token is read for each request, so a token changed during the course is used from the next
// request on.
QMap<QString, QString> tokenHeaders()
{
    return { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() } };
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only marked for translation here; the source text itself is handed over together with the
// context "RoomSession".
const char kReconnecting[] = QT_TRANSLATE_NOOP("RoomSession", "The broken line is being reconnected");
} // namespace

void RoomSession::setEnterSoundPlayer(std::function<void()> player)
{
    enterSoundPlayer() = std::move(player);
}

// Connects everything once for the life of the object; joining and leaving a room only change
// m_inRoom and the timers. The intervals are set here, but m_rejoinTimer and m_quitTimer are given
// theirs again when they are started.
RoomSession::RoomSession()
    : m_enterSound(this)
{
    const RoomTimings &timings = RoomTimings::current();
    m_enterSound.setSource(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/config/enter.wav"));
    m_enterSound.setLoopCount(1);
    m_rejoinTimer.setInterval(timings.rejoinMs);
    m_reconnectTimer.setInterval(timings.reconnectMs);
    m_flushTimer.setInterval(timings.flushMs);
    m_courseTimeKeeper = new ZuExtendCourseObject(this);
    m_quitTimer.setInterval(timings.tickMs);

    LoginSession *login = LoginSession::getInstance();
    UserSession *users = UserSession::getInstance();
    ZuClassRecordHttpSession *records = ZuClassRecordHttpSession::getInstance();
    connect(login, &LoginSession::loginResult, this, [this](bool ok, const QString &, const QString &) {
        onLoginResult(ok);
    });
    connect(login, &LoginSession::userGroupList, this, &RoomSession::onUserGroupList);
    // Stopping the timer first makes one start lead to one rejoin.
    connect(&m_rejoinTimer, &QTimer::timeout, this, [this] {
        m_rejoinTimer.stop();
        rejoin();
    });
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RoomSession::reconnectTimedOut);
    connect(login, &LoginSession::joinRoomResult, this, [this](const QString &, bool ok, const QString &) {
        onJoinRoomResult(ok);
    });
    connect(&m_quitTimer, &QTimer::timeout, this, &RoomSession::quitCountdownStep);
    connect(&m_flushTimer, &QTimer::timeout, this, &RoomSession::flushCourse);
    connect(users, &UserSession::userIn, this, &RoomSession::onUserIn);
    connect(users, &UserSession::userList, this, &RoomSession::onUserList);
    connect(users, &UserSession::userOut, this, &RoomSession::onUserOut);
    connect(ZuMainController::getInstance(), &ZuMainController::sigQuitRoom, this, [this] {
        if (!m_inRoom)
            return;
        qDebug() << "leave";
        leaveToHall(0);
    });
    connect(login, &LoginSession::armLeaveRoomResult, this,
        [this](const QString &, bool ok, const QString &code) { armLeaveRoomResult(ok, code); });
    // The whole program is ending here, so the record is closed and the room left, but no hall is
    // opened.
    connect(ZuRoomMainControl::getInstance(), &ZuRoomMainControl::quitClient, this, [this] {
        if (!m_inRoom)
            return;
        exitCourse();
        LoginSession::getInstance()->leaveRoom();
        QCoreApplication::quit();
    });
    // The record is closed and the room left before the dialog opens, because exec returns only
    // when the user answers. The login page follows after that.
    connect(login, &LoginSession::loginConflict, this, [this](const QString &userId, const QString &loginId) {
        if (!m_inRoom)
            return;
        qDebug() << "login conflict" << userId << loginId;
        exitCourse();
        LoginSession::getInstance()->leaveRoom();
        ZuMessageDialog dialog(ZuRoomMainControl::getInstance()->roomMainWidget());
        dialog.setIsCancel(false);
        dialog.setMsgText("RoomSession", "Your account is already in");
        dialog.setOkButtonText("RoomSession", "Know");
        dialog.exec();
        ZuMainController::getInstance()->gotoLogin(1);
    });
    connect(users, &UserSession::signalDisconnect, this, [this](int, const QString &) { onDisconnect(); });
    connect(users, &UserSession::reconectFailed, this, [this](int, const QString &) { reconnectFailed(); });
    connect(login, &LoginSession::networkChanged, this, &RoomSession::onNetworkChanged);
    connect(m_courseTimeKeeper, &ZuExtendCourseObject::sigQuitRoom, this, &RoomSession::courseEnded);
    // The keep-alive starts only once the join has been recorded, so a refused record is never
    // flushed. The time keeper runs on the teacher's client alone.
    connect(records, &ZuClassRecordHttpSession::signalSetJoinCourse, this,
        [this](bool status, const QString &, const QJsonObject &data) {
            if (!status) {
                qDebug() << "join course record failed" << data;
                return;
            }
            m_flushTimer.start();
            if (UserSession::getInstance()->isMaster())
                m_courseTimeKeeper->joinRoom(m_courseSectionId);
        });
    // A failed flush is only logged; m_flushTimer keeps running and the next tick sends another.
    connect(records, &ZuClassRecordHttpSession::signalSetFlushCourse, this,
        [](bool status, const QString &, const QJsonObject &) {
            if (!status)
                qDebug() << "setFlushCourse failed";
        });
    connect(records, &ZuClassRecordHttpSession::signalSetRemoveCourse, this,
        [](bool status, const QString &msg, const QJsonObject &data) {
            if (!status)
                qDebug() << "rrrrremovecourse failed" << msg << data;
        });
    connect(records, &ZuClassRecordHttpSession::signalSetExitCourse, this,
        [](bool status, const QString &msg, const QJsonObject &data) {
            if (!status)
                qDebug() << "exit course record failed" << msg << data;
        });
    connect(records, &ZuClassRecordHttpSession::signalAddPointInfo, this,
        [](bool status, const QString &msg, const QJsonObject &data) {
            if (!status)
                qDebug() << "addPointInfo failed" << msg << data;
        });
    connect(m_courseTimeKeeper, &ZuExtendCourseObject::sigShowDialog, this,
        &RoomSession::sigNoticeCourseEndDialogShow);

    // The destructor takes back the same three ids, so a new id must be added in both places and
    // also handled in event().
    CMessageDispatcher *dispatcher = GetMessageDispatcher();
    for (quint16 id : { DEF_USER_KICK, DEF_MEMBER_REMOVED, DEF_RANDOM_PICKED })
        dispatcher->Register(id, this);
    RpcDispatcher::init();
    // The handler is given by name as text, so renaming onRpcResponse means changing this string
    // too.
    for (int type : { kRpcSignOutRq, kRpcSignOutRs, kRpcAuthorise, kRpcClassEnd })
        RpcDispatcher::subscribe(type, this, "onRpcResponse");
}

// The dispatcher holds this object's plain pointer, which has to be taken out before the object is
// gone. Qt drops the signal connections by itself.
RoomSession::~RoomSession()
{
    CMessageDispatcher *dispatcher = GetMessageDispatcher();
    for (quint16 id : { DEF_USER_KICK, DEF_MEMBER_REMOVED, DEF_RANDOM_PICKED })
        dispatcher->UnRegister(id, this);
}

// Clears the flag that the room handlers test, so late signals are ignored from here on. The flush
// timer is not touched; stopKeepAliveAndKeeper stops that one.
void RoomSession::stopSessionTimers()
{
    m_inRoom = false;
    m_rejoinTimer.stop();
    m_reconnectTimer.stop();
}

// Resets only the flag and leaves the overlay as it is. The next showReconnecting(true) then
// counts as a change and shows the overlay again.
void RoomSession::resetReconnecting()
{
    m_reconnecting = false;
}

// The common body of the join, flush, exit and remove requests. It reads m_courseSectionId, so
// that must be set first.
QJsonObject RoomSession::courseBody() const
{
    return { { QStringLiteral("courseSectionId"), m_courseSectionId }, { QStringLiteral("courseSourceType"), 2 } };
}

// The keeper is started only for the teacher, so it is stopped only for the teacher.
void RoomSession::stopKeepAliveAndKeeper()
{
    m_flushTimer.stop();
    if (UserSession::getInstance()->isMaster())
        m_courseTimeKeeper->stopTimers();
}

// Closes the course record and stops what depends on it. It neither leaves the room nor clears
// m_inRoom; callers do the leaving themselves.
void RoomSession::exitCourse()
{
    ZuClassRecordHttpSession::getInstance()->setExitCourse(compact(courseBody()), tokenHeaders());
    stopKeepAliveAndKeeper();
}

void RoomSession::flushCourse()
{
    ZuClassRecordHttpSession::getInstance()->setFlushCourse(compact(courseBody()), tokenHeaders());
}

// Adds the member and the flag to the common body. The keys are part of the request format, so
// their spelling must stay as it is.
void RoomSession::removeCourse(int allowPartFlag, const QString &memberId)
{
    QJsonObject body = courseBody();
    body.insert(QStringLiteral("allowPartFlag"), allowPartFlag);
    body.insert(QStringLiteral("lisenMemberId"), memberId);
    ZuClassRecordHttpSession::getInstance()->setRemoveCourse(compact(body), tokenHeaders());
}

// Translates the picked user's map into the request's own keys: "headImg" becomes "headPath" and
// "name" becomes "userName". A key absent from the map is sent as empty text. "teaId" is this
// client's own user, not the picked one.
void RoomSession::randomUser(const QMap<QString, QVariant> &user)
{
    const QJsonObject body { { QStringLiteral("courseSectionId"), m_courseSectionId },
        { QStringLiteral("headPath"), user.value(QStringLiteral("headImg")).toString() },
        { QStringLiteral("type"), 6 }, { QStringLiteral("userId"), user.value(QStringLiteral("userId")).toString() },
        { QStringLiteral("userName"), user.value(QStringLiteral("name")).toString() },
        { QStringLiteral("teaId"), ownUserId() } };
    ZuClassRecordHttpSession::getInstance()->addPointInfo(compact(body), tokenHeaders());
}

// Acts only on a change, so several disconnect signals in a row show the overlay once and hiding
// it twice does nothing.
void RoomSession::showReconnecting(bool show)
{
    if (m_reconnecting == show)
        return;
    m_reconnecting = show;
    if (show)
        ZuRoomMainControl::getInstance()->showLoadingWithText(true, "RoomSession", kReconnecting);
    else
        ZuRoomMainControl::getInstance()->showLoadingWithText(false, QString());
}

// A successful re-login does not rejoin at once. It asks for the account's group list first, and
// onUserGroupList decides from the answer.
void RoomSession::onLoginResult(bool ok)
{
    if (!m_inRoom || SdkSession::openDeviceRoom)
        return;
    // A failed re-login is no end of the outage: the overlay and the time-out stay.
    if (!ok)
        return;
    showReconnecting(false);
    m_reconnectTimer.stop();
    LoginSession::getInstance()->getGroupList(ownUserId());
}

// An answer about another user is ignored. With a count of 0 the room can be rejoined directly;
// with any other count the user is asked whether to take over from the other login.
void RoomSession::onUserGroupList(const QString &userId, int count)
{
    if (!m_inRoom || userId != ownUserId())
        return;
    if (count == 0)
        rejoin();
    else
        askSwitchAccount();
}

void RoomSession::rejoin()
{
    LoginSession::getInstance()->reJoinRoom(UserSession::getInstance()->self().toJson());
}

// Handles the first join and a later rejoin alike, so a rejoin sends a new join record too. A
// failed join changes nothing.
void RoomSession::onJoinRoomResult(bool ok)
{
    if (!ok)
        return;
    m_inRoom = true;
    // A student starts with the teacher taken as absent; onUserIn or onUserList takes that back
    // when the teacher is seen.
    if (!UserSession::getInstance()->isMaster())
        setTeacherAbsent(true);
    // Must come before courseBody(), which puts this id into the join record.
    m_courseSectionId = ZuMainController::getInstance()->roomId();
    ZuClassRecordHttpSession::getInstance()->setJoinCourse(compact(courseBody()), tokenHeaders());
}

// Keeps two places in step: the room window's "not started" widget is changed directly, and other
// listeners are told by a posted message.
void RoomSession::setTeacherAbsent(bool absent)
{
    ZuRoomMainControl::getInstance()->setNoStartedWidgetVisible(absent);
    GetMessageDispatcher()->PostLfMessageAsync(DEF_TEACHER_ABSENT, absent);
}

void RoomSession::onUserIn(const Sdk::User &user)
{
    if (!m_inRoom)
        return;
    UserSession *users = UserSession::getInstance();
    // The sound is for the teacher's client only, not for the teacher's own entry, and only when
    // the room option asks for it.
    if (users->isMaster() && user != users->self() && ZuSettingsControl::getInstance()->getRoomOption().accessSound) {
        if (enterSoundPlayer())
            enterSoundPlayer()();
        else
            m_enterSound.play();
    }
    // For a student, the teacher's arrival ends the absent state; other members change nothing.
    if (!users->isMaster() && users->isMaster(user))
        setTeacherAbsent(false);
}

// Finds a teacher who is already in the list. A list without one changes nothing, so the absent
// state set at the join stays.
void RoomSession::onUserList(const QList<Sdk::User> &list)
{
    if (!m_inRoom)
        return;
    UserSession *users = UserSession::getInstance();
    if (users->isMaster())
        return;
    for (const Sdk::User &user : list) {
        if (users->isMaster(user))
            setTeacherAbsent(false);
    }
}

// The counterpart of onUserIn for students: only the teacher's leaving brings the absent state
// back.
void RoomSession::onUserOut(const Sdk::User &user)
{
    if (!m_inRoom)
        return;
    UserSession *users = UserSession::getInstance();
    if (!users->isMaster() && users->isMaster(user))
        setTeacherAbsent(true);
}

// Each further disconnect gives the full waiting time again, while the overlay is shown only once.
void RoomSession::onDisconnect()
{
    if (!m_inRoom)
        return;
    m_reconnectTimer.start(); // restarts a running one
    showReconnecting(true);
}

void RoomSession::onNetworkChanged(bool up)
{
    // This branch needs no room test: stopping an idle timer and hiding an overlay that is not
    // shown have no effect.
    if (up) {
        m_reconnectTimer.stop();
        showReconnecting(false);
        return;
    }
    // In the hall there is no room to lose: no time-out and no overlay.
    if (!m_inRoom)
        return;
    m_reconnectTimer.start();
    showReconnecting(true);
}

// No room test here: the timer is started only while in a room, and stopSessionTimers stops it.
// The record is closed before the connection is dropped, and then the login page opens.
void RoomSession::reconnectTimedOut()
{
    qDebug() << "reconnect timeout";
    showReconnecting(false);
    m_reconnectTimer.stop();
    exitCourse();
    LoginSession::getInstance()->disConnect();
    ZuMainController::getInstance()->gotoLogin(1);
}

void RoomSession::reconnectFailed()
{
    if (!m_inRoom)
        return;
    showReconnecting(false);
    m_reconnectTimer.stop();
    // The room is left without a course exit record, so nothing may go on recording or asking for it.
    stopKeepAliveAndKeeper();
    ZuMainController::getInstance()->gotoLogin(1);
}

// The common way out: close the record, leave the room on the server side, close the room, open
// the hall. The reason is only passed on to joinHall: 0 for an ordinary leave, -1 after a kick.
void RoomSession::leaveToHall(int reason)
{
    exitCourse();
    LoginSession::getInstance()->leaveRoom();
    ZuMainController::getInstance()->quitRoom();
    ZuMainController::getInstance()->joinHall(reason);
}

void RoomSession::courseEnded()
{
    // The keeper's dialog may outlive the room (its nested loop): no call 20 into a room we left.
    if (!m_inRoom)
        return;
    // The call is addressed to the room, so it is sent before leaveToHall gives the room up.
    Sdk::Rpc rpc(kRpcClassEnd, ownUserId());
    MsgSession::getInstance()->sendGroupRpc(LoginSession::getInstance()->roomId(), rpc, false, false, 0, true);
    leaveToHall(0);
}

// Handles the answer to a leave request in device-room mode, so it does not call leaveRoom again.
// Success gives the hall reason 1, code "-1" gives -2 and "-2" gives -3; with any other failure
// code the client stays in the room.
void RoomSession::armLeaveRoomResult(bool ok, const QString &code)
{
    if (!m_inRoom || !SdkSession::openDeviceRoom)
        return;
    int reason = 1;
    if (!ok) {
        if (code == QLatin1String("-1"))
            reason = -2;
        else if (code == QLatin1String("-2"))
            reason = -3;
        else
            return;
    }
    exitCourse();
    ZuMainController::getInstance()->quitRoom();
    ZuMainController::getInstance()->joinHall(reason);
}

// Declining leaves for the hall. Accepting asks the other login to sign out, and the rejoin then
// comes from its answer in onSignOutAnswer or, without one, from m_rejoinTimer.
void RoomSession::askSwitchAccount()
{
    ZuMessageDialog dialog(ZuRoomMainControl::getInstance()->roomMainWidget());
    dialog.setIsCancel(true);
    dialog.setMsgText("RoomSession", "Your account is already in, Switch account?");
    dialog.setCancelButtonText("RoomSession", "Cancel");
    dialog.setOkButtonText("RoomSession", "Switch account");
    if (dialog.exec() != QDialog::Accepted) {
        leaveToHall(0);
        return;
    }
    // Sender and receiver are the same account, so only the "loginId" tells the two logins apart.
    Sdk::Rpc rpc(kRpcSignOutRq, ownUserId(), ownUserId());
    rpc.append(QStringLiteral("loginId"), LoginSession::getInstance()->loginId());
    MsgSession::getInstance()->sendUserRpc(rpc, false, true, 0);
    m_rejoinTimer.start(RoomTimings::current().rejoinMs);
}

// The room test for all four calls is made here, so the handlers below do not repeat it.
void RoomSession::onRpcResponse(const Sdk::Rpc &rpc)
{
    if (!m_inRoom)
        return;
    switch (rpc.type()) {
    case kRpcSignOutRq:
        onSignOutRequest(rpc);
        break;
    case kRpcSignOutRs:
        onSignOutAnswer(rpc);
        break;
    case kRpcAuthorise:
        onAuthorise(rpc);
        break;
    case kRpcClassEnd:
        onClassEndCall(rpc);
        break;
    default:
        break;
    }
}

void RoomSession::onClassEndCall(const Sdk::Rpc &rpc)
{
    UserSession *users = UserSession::getInstance();
    // The teacher's client leaves through courseEnded, so a class-end call has nothing to do
    // there.
    if (users->isMaster())
        return;
    // Only the course record's teacher ends the class, known by id alone: the teacher leaves right after
    // sending, and that leave may be handled here before the call.
    const QString teacher = users->roomMaster();
    // The empty test is needed because an empty sender would otherwise equal an unknown teacher.
    if (teacher.isEmpty() || rpc.sender() != teacher) {
        qDebug() << "RPC_CLASS_END dropped: the sender" << rpc.sender() << "is not the room's teacher";
        return;
    }
    onClassEnd();
}

// The other side of askSwitchAccount: this login gives up its seat, tells the new one and then
// goes to the hall with reason 2.
void RoomSession::onSignOutRequest(const Sdk::Rpc &rpc)
{
    // Only another login of this very account may ask for the seat.
    if (rpc.sender() != ownUserId())
        return;
    const QString ownLoginId = LoginSession::getInstance()->loginId();
    // A request carrying this client's own login id is its own message coming back, and obeying it
    // would throw the client out of its room.
    if (rpc.value(QStringLiteral("loginId")).toString() == ownLoginId)
        return;
    // The room is left before the answer goes out, because the other login rejoins as soon as the
    // answer arrives.
    exitCourse();
    LoginSession::getInstance()->leaveRoom();
    Sdk::Rpc answer(kRpcSignOutRs, ownUserId(), ownUserId());
    answer.append(QStringLiteral("loginId"), ownLoginId);
    MsgSession::getInstance()->sendUserRpc(answer, false, true, 0);
    // Opened only after the answer is sent, so the other device does not wait for a click here.
    ZuMessageDialog dialog(ZuRoomMainControl::getInstance()->roomMainWidget());
    dialog.setIsCancel(false);
    dialog.setMsgText("RoomSession", "You have joined the course on another device");
    dialog.setOkButtonText("RoomSession", "Know");
    dialog.exec();
    ZuMainController::getInstance()->quitRoom();
    ZuMainController::getInstance()->joinHall(2);
}

void RoomSession::onSignOutAnswer(const Sdk::Rpc &rpc)
{
    if (rpc.sender() != ownUserId())
        return;
    // As with the request, an answer bearing this login's own id is ignored.
    if (rpc.value(QStringLiteral("loginId")).toString() == LoginSession::getInstance()->loginId())
        return;
    // The answer came before the time-out, so the timer must not rejoin a second time.
    m_rejoinTimer.stop();
    rejoin();
}

void RoomSession::onAuthorise(const Sdk::Rpc &rpc)
{
    UserSession *users = UserSession::getInstance();
    // The drawing right comes from the room's teacher, for this member only.
    if (rpc.receiver() != ownUserId() || !users->isMasterSender(rpc.sender()))
        return;
    const bool auth = rpc.value(QStringLiteral("auth")).toBool();
    // The local state is changed first, so that selfChanged and the update sent to the room both
    // carry the new right.
    users->self().authorised = auth;
    emit users->selfChanged();
    users->updateUserinfo(LoginSession::getInstance()->roomId(), users->self());
    GetMessageDispatcher()->PostLfMessageAsync(DEF_USER_AUTHORIZE, auth);
    // Only a granted right is announced with a tip; taking it away changes the state silently.
    if (auth) {
        const QString tip = ZuMainController::getInstance()->roomType() == 1
            ? tr("You are authorized")
            : tr("You are authorized, use desktop share.");
        ZuHallMainControl::getInstance()->showHallTooltip(
            tip, ZuRoomMainControl::getInstance()->roomMainWidget(), true, 3000);
    }
}

// Shows the end of the course with a countdown and then goes to the hall. The result of exec is
// not looked at: a click and the end of the countdown lead to the same steps below.
void RoomSession::onClassEnd()
{
    qDebug() << "RPC_CLASS_END";
    // exec below keeps handling events, so a class-end call can arrive while an earlier dialog is
    // still open; the new one replaces it.
    if (m_classEndDialog)
        delete m_classEndDialog.data();
    auto *dialog = new ZuMessageDialog(ZuRoomMainControl::getInstance()->roomMainWidget());
    m_classEndDialog = dialog;
    dialog->setFixedSize(370, 230);
    dialog->showCloseBtn(true);
    dialog->setIsCancel(true);
    dialog->setOkButtonVisible(false);
    dialog->setMsgText("RoomSession", "The course is over");
    const int count = RoomTimings::current().quitCount;
    m_quitCountdown = count;
    dialog->setCancelButtonText(tr("Quit the course(%1s)").arg(count));
    if (auto *button = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))) {
        // A language switch shows at once, not at the next tick; the dialog's standard button is too narrow
        // for the countdown text: widen it to the longest one.
        ZuRetranslate::bind(button, [this, dialog, button] {
            dialog->setCancelButtonText(tr("Quit the course(%1s)").arg(m_quitCountdown));
            // The width only grows: when the number goes from 10 to 9 the shorter text keeps the
            // wider button, so it does not jump with each tick.
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 24;
            button->setFixedWidth(qMax(button->width(), needed));
        });
    }
    // Started before exec, which does not return until the dialog closes; the ticks are handled in
    // its nested loop.
    m_quitTimer.start(RoomTimings::current().tickMs);
    dialog->exec();
    m_quitTimer.stop();
    m_quitCountdown = count;
    // When the pointer no longer matches, this dialog was replaced or destroyed while exec ran, so
    // it must not be touched again.
    if (m_classEndDialog == dialog) {
        m_classEndDialog.clear();
        dialog->deleteLater();
    }
    exitCourse();
    LoginSession::getInstance()->leaveRoom();
    ZuMainController::getInstance()->quitRoom();
    ZuMainController::getInstance()->joinHall(0);
}

// Runs once per tick. With a count of 5 the first four ticks show 4, 3, 2 and 1, and the fifth
// closes the dialog through reject, which lets onClassEnd continue after exec.
void RoomSession::quitCountdownStep()
{
    if (m_quitCountdown > 1) {
        --m_quitCountdown;
        if (m_classEndDialog)
            m_classEndDialog->setCancelButtonText(tr("Quit the course(%1s)").arg(m_quitCountdown));
        return;
    }
    m_quitTimer.stop();
    m_quitCountdown = RoomTimings::current().quitCount;
    if (m_classEndDialog)
        m_classEndDialog->reject();
}

// Receives the messages registered in the constructor, which arrive as custom Qt events.
bool RoomSession::event(QEvent *event)
{
    if (event->type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        const QVariant value = custom->data();
        // After the cast, type() gives the message id and no longer Qt's event type tested above.
        switch (custom->type()) {
        case DEF_USER_KICK:
            qDebug() << "DEF_USER_KICK" << value;
            leaveToHall(-1);
            break;
        case DEF_MEMBER_REMOVED: {
            const QStringList entries = value.toStringList();
            // The list holds the member id first and the flag second, so "u7", "1" becomes
            // removeCourse(1, "u7"). A list of another length is ignored, and a flag that is not a
            // number counts as 0.
            if (entries.size() == 2)
                removeCourse(entries.at(1).toInt(nullptr, 10), entries.at(0));
            break;
        }
        case DEF_RANDOM_PICKED:
            randomUser(value.toMap());
            break;
        default:
            break;
        }
    }
    // The base class gets every event, the handled ones included, because timers, queued signals
    // and deleteLater depend on it.
    return QObject::event(event);
}
