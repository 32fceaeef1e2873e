/*
 * Keeps the list of users who may be shown and the page cut from it, and turns user and stream
 * signals into tile signals and play or stop requests. Whoever comes onto the page passes through
 * addDisplayUserAndPlay, which also starts a camera announced earlier. A page turn empties the
 * page, refills it from the full list and stays open until the awaited play results arrive or the
 * timer runs out. The user handlers do nothing while m_active is false, and clear() switches it
 * off before it empties the lists.
 */
#include "meetingcontrol.h"

#include "loginsession.h"
#include "mediasession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "sdkrpc.h"
#include "stagecall.h"
#include "usersession.h"
#include "zusettingscontrol.h"

#include "confera.h"

#include <QDebug>
#include <QMutexLocker>

using ZuSdk::MediaSession;

namespace {

UserSession *users() { return UserSession::getInstance(); }
// Rounds up: with four to a page, 4 users give 7 / 4 = 1 page, 5 give 8 / 4 = 2, and none give 0.
int pagesFor(int count) { return (count + MeetingControl::kPageSize - 1) / MeetingControl::kPageSize; }

} // namespace

MeetingControl *MeetingControl::getInstance()
{
    static MeetingControl instance;
    return &instance;
}

MeetingControl::MeetingControl()
{
    m_pageTimer.setInterval(kDefaultPageWaitMs);
    connect(&m_pageTimer, &QTimer::timeout, this, &MeetingControl::onPageTimeOut);
    UserSession *u = users();
    connect(u, &UserSession::userIn, this, &MeetingControl::onUserIn);
    connect(u, &UserSession::userUpdate, this, &MeetingControl::onUserUpdate);
    connect(u, &UserSession::userOut, this, &MeetingControl::onUserOut);
    // An abnormal exit is treated like a normal one, so the user leaves both lists and the streams
    // are stopped.
    connect(u, &UserSession::userAbnormal, this, &MeetingControl::onUserOut);
    connect(u, &UserSession::userList, this, &MeetingControl::onUserList);
    connect(u, &UserSession::selfChanged, this, &MeetingControl::onSelfChanged);
    MediaSession *media = MediaSession::getInstance();
    connect(media, &MediaSession::streamCreate, this,
        [this](const QString &r, const QString &user, int index, MediaSession::MediaType type) {
            onStreamCreate(r, user, index, int(type));
        });
    connect(media, &MediaSession::streamDestroy, this,
        [this](const QString &r, const QString &user, int index, MediaSession::MediaType type) {
            onStreamDestroy(r, user, index, int(type));
        });
    connect(media, &MediaSession::startPlayResult, this,
        [this](bool ok, const QString &error, const QString &r, const QString &user, int index,
            MediaSession::MediaType type) { onStartPlayResult(ok, error, r, user, index, int(type)); });
    connect(media, &MediaSession::reStartPlay, this,
        [this](const QString &r, const QString &user, int index, MediaSession::MediaType type) {
            onReStartPlay(r, user, index, int(type));
        });
    // stopPlayResult changes nothing here.
    RpcDispatcher::subscribe(ZuSdk::kStageCallType, this, "onRpcResponse");
    // selfChanged may have been emitted before the connection above existed, and onSelfChanged
    // ignores it while inactive, so the own id is synced here too.
    syncSelfId();
}

MeetingControl::~MeetingControl() = default;

void MeetingControl::setTimingsForTest(int pageWaitMs, int playRetryMs)
{
    m_pageTimer.setInterval(pageWaitMs);
    m_playRetryMs = playRetryMs;
}

int MeetingControl::playedValue(const QString &userId) const
{
    QMutexLocker lock(&m_lock);
    return m_played.value(userId, 0);
}

// Read by the frame filter on the delivering thread, under the lock.
int MeetingControl::playedKind(const QString &userId) const { return m_played.value(userId, 0); }

// The rule for being in m_all, tested by both addUser and updateUser: the master always, anyone
// else only while on stage.
bool MeetingControl::isShownKind(const Sdk::User &user) const { return users()->isMaster(user) || user.onStage; }

bool MeetingControl::isDisplayed(const QString &userId) const
{
    if (m_page.size() > kPageSize)
        return false;
    for (const Sdk::User &user : m_page) {
        if (user.userId() == userId)
            return true;
    }
    return false;
}

void MeetingControl::setPlayed(const QString &userId, int value)
{
    QMutexLocker lock(&m_lock);
    m_played.insert(userId, value);
}

// User bookkeeping

void MeetingControl::onUserIn(const Sdk::User &user)
{
    if (!m_active)
        return;
    qDebug() << "MeetingControl userIn" << user.toJson();
    addUser(user, true);
}

void MeetingControl::onUserList(const QList<Sdk::User> &list)
{
    if (!m_active)
        return;
    syncSelfId();
    for (const Sdk::User &user : list) {
        qDebug() << "MeetingControl userList" << user.toJson();
        addUser(user, true);
    }
}

void MeetingControl::addUser(const Sdk::User &user, bool autoStage)
{
    if (isShownKind(user)) {
        // Equality has to mean the same user, not the same contents, because the match is then
        // overwritten with the newer record.
        const int at = m_all.indexOf(user);
        if (at >= 0) {
            {
                QMutexLocker lock(&m_lock);
                m_all[at] = user;
            }
            emit userUpdate(user);
        } else {
            {
                QMutexLocker lock(&m_lock);
                m_all.append(user);
            }
            // A fifth user only raises the page count: m_all holds 5, a first page ending at index
            // 3 gives page 1 of 2, and the full page takes no new tile.
            updatePage();
            if (m_page.size() < kPageSize)
                addDisplayUserAndPlay(user, true);
        }
    }
    // The member called here was not taken in above, as the stage flag is still false; the tile
    // comes when a later update carries the flag into updateUser.
    if (autoStage && users()->isMaster() && ZuSettingsControl::getInstance()->getRoomOption().autoStage
        && !users()->isMaster(user) && !user.onStage && !user.userId().isEmpty()) {
        ZuSdk::sendStageCall(user.userId(), true);
    }
}

// A stage call from the master: the own record goes to the room, and the own tile follows the flag as
// any member's does.
void MeetingControl::onRpcResponse(const Sdk::Rpc &rpc)
{
    if (!m_active)
        return;
    // The callback tests m_active again in case clear() has run by the time it is called.
    ZuSdk::applyStageCall(rpc, this, [this] {
        if (m_active)
            updateUser(users()->self());
    });
}

void MeetingControl::onUserUpdate(const Sdk::User &user)
{
    if (!m_active)
        return;
    updateUser(user);
}

// The room's master stays in the grid whatever its stage flag says, as addUser took it in for being
// the master: an update of the master's camera must not take its tile away.
void MeetingControl::updateUser(const Sdk::User &user)
{
    const int onPage = m_page.indexOf(user);
    if (onPage >= 0) {
        {
            QMutexLocker lock(&m_lock);
            m_page[onPage] = user;
        }
        emit userUpdate(user);
    }
    if (isShownKind(user)) {
        const int at = m_all.indexOf(user);
        {
            QMutexLocker lock(&m_lock);
            if (at >= 0)
                m_all[at] = user;
            else
                m_all.append(user);
        }
        // The value of at dates from before the append, so -1 still marks a newcomer, who takes a
        // free place at once. Someone already in m_all but off the page is not pulled in here.
        if (at < 0 && !m_page.contains(user) && m_page.size() < kPageSize)
            addDisplayUserAndPlay(user, true);
        updatePage();
        return;
    }
    bool hidden;
    {
        QMutexLocker lock(&m_lock);
        m_all.removeAll(user);
        // removeAll returns how many entries went, so hidden is true only for a user who had a
        // tile; others need no userRemove and no stop.
        hidden = m_page.removeAll(user) > 0;
    }
    if (hidden) {
        emit userRemove(user);
        stopPlayStream(user.userId(), 0, kAllKinds, false);
    }
    autoPolishing();
}

void MeetingControl::onUserOut(const Sdk::User &user)
{
    if (!m_active)
        return;
    removeUser(user);
}

void MeetingControl::removeUser(const Sdk::User &user)
{
    bool hidden;
    {
        QMutexLocker lock(&m_lock);
        m_all.removeAll(user);
        hidden = m_page.contains(user);
    }
    if (hidden) {
        stopPlayStream(user.userId(), 0, kAllKinds, false);
        {
            QMutexLocker lock(&m_lock);
            m_page.removeAll(user);
        }
        emit userRemove(user);
    }
    // Runs for a user who was off the page as well: a full page keeps its tiles and only its
    // numbers change, so 9 users shrinking to 8 turn 3 pages into 2.
    autoPolishing();
}

void MeetingControl::onSelfChanged()
{
    if (!m_active)
        return;
    syncSelfId();
    const Sdk::User self = users()->self();
    {
        QMutexLocker lock(&m_lock);
        // Both lists hold their own copies of the record, so each has to be patched or a later
        // page turn would show old data.
        for (Sdk::User &user : m_all) {
            if (user == self)
                user = self;
        }
        for (Sdk::User &user : m_page) {
            if (user == self)
                user = self;
        }
    }
    emit userUpdate(self);
}

// Pages

// Every way onto the page comes here: a camera announced before its user was shown plays now, as no
// second announcement follows.
void MeetingControl::addDisplayUserAndPlay(const Sdk::User &user, bool atEnd)
{
    {
        // The lock covers only the list change; it is released before the signal goes out and
        // before setPlayed, which takes the same lock itself.
        QMutexLocker lock(&m_lock);
        if (atEnd)
            m_page.append(user);
        else
            m_page.prepend(user);
    }
    emit userAdd(user);
    const bool hasVideo = m_videoUsers.contains(user.userId());
    // Only a remote user with a known camera is waited for, since startPlayStream sends nothing
    // for the own user. The id is queued before the play request so that a result arriving at once
    // finds it.
    if (m_paging && hasVideo && !isSelf(user.userId()))
        m_pending.append(user.userId());
    if (hasVideo) {
        startPlayStream(user.userId(), 0, kVideo);
        setPlayed(user.userId(), 1);
    }
}

void MeetingControl::clearPage()
{
    // Walks a copy, so a receiver of userRemove that changes m_page cannot disturb the loop.
    const QList<Sdk::User> page = m_page;
    for (const Sdk::User &user : page) {
        // Only the picture kinds stop: a user who leaves the page by a page turn is still in the
        // room and must still be heard.
        stopPlayStream(user.userId(), 0, kVideo | kSmallVideo, false);
        emit userRemove(user);
    }
    QMutexLocker lock(&m_lock);
    m_page.clear();
}

void MeetingControl::updatePage()
{
    if (m_all.size() > kPageSize) {
        if (m_page.isEmpty())
            return;
        const int last = m_all.indexOf(m_page.last());
        if (last < 0)
            return;
        // The number follows from where the last shown user stands in m_all: with 9 users and a
        // page ending at index 7, pagesFor(8) = 2 of pagesFor(9) = 3. An empty page has no such
        // user and leaves the number as it was.
        m_currentPage = pagesFor(last + 1);
        emit pageChanged(m_currentPage, pagesFor(m_all.size()));
        return;
    }
    m_currentPage = 1;
    emit pageChanged(1, 1);
}

// Fills the place a departed user left. A full page needs no filling, and with both lists empty
// there is nobody to add, so in these cases only the numbers are refreshed.
void MeetingControl::autoPolishing()
{
    if (m_page.size() == kPageSize || (m_all.isEmpty() && m_page.isEmpty())) {
        updatePage();
        return;
    }
    qDebug() << "auto stage" << m_all.size() << m_currentPage;
    // When the rest fits on one page but a later page is shown, the page is emptied and rebuilt as
    // page 1. With 5 users and only the fifth on page 2, one of the others leaving brings all 4
    // remaining onto the page.
    if (m_all.size() <= kPageSize && m_currentPage != 1)
        clearPage();
    if (m_page.isEmpty()) {
        // Takes the last users of m_all, walking back and prepending so that their order is kept.
        // If the only user of page 3 leaves and 8 remain, indices 7, 6, 5 and 4 are taken and
        // shown as 4 to 7, which is page 2.
        const QList<Sdk::User> all = m_all;
        for (int i = all.size() - 1; i >= 0 && m_page.size() < kPageSize; --i)
            addDisplayUserAndPlay(all.at(i), false);
    } else {
        // The free place goes to the user who follows the page's last one in m_all; with nobody
        // behind, the page stays short.
        const int last = m_all.indexOf(m_page.last());
        if (last < 0 || last == m_all.size() - 1)
            return;
        addDisplayUserAndPlay(m_all.at(last + 1), true);
    }
    updatePage();
}

void MeetingControl::finishPageChange(const char *direction)
{
    m_pageTimer.stop();
    // With nobody to wait for, the turn ends here. Otherwise pageEnabled(true) is held back until
    // onStartPlayResult takes the last pending id or onPageTimeOut gives up.
    if (m_pending.isEmpty()) {
        m_paging = false;
        emit pageEnabled(true);
    } else {
        m_pageTimer.start();
        qDebug() << direction << "wait" << m_pending.size();
    }
    updatePage();
}

// Shared by both directions: false when the page stays. On the first or last page (edge) the buttons
// come back at once; with exactly four users, all shown, only the page display is refreshed.
bool MeetingControl::beginPageChange(const char *direction, bool edge, int index)
{
    if (edge) {
        qDebug() << direction << "error" << index << m_all.size();
        updatePage();
        emit pageEnabled(true);
        return false;
    }
    if (m_all.size() == kPageSize) {
        updatePage();
        return false;
    }
    // Must be set before the page is refilled, because addDisplayUserAndPlay queues users to wait
    // for only while it is true.
    m_paging = true;
    clearPage();
    return true;
}

void MeetingControl::pageDown()
{
    qDebug() << "pageDown" << m_page.size();
    if (m_page.isEmpty())
        return;
    // The next page starts behind the last user shown, not at a fixed multiple of four. If a page
    // shows indices 4 to 7 and an earlier user leaves, its users move to 3 to 6 and the next page
    // starts at 7.
    const int last = m_all.indexOf(m_page.last());
    if (!beginPageChange("pageDown", last < 0 || last == m_all.size() - 1, last))
        return;
    const QList<Sdk::User> all = m_all;
    for (int i = last + 1; i < all.size() && m_page.size() < kPageSize; ++i)
        addDisplayUserAndPlay(all.at(i), true);
    finishPageChange("pageDown");
}

void MeetingControl::pageUp()
{
    qDebug() << "pageUp" << m_page.size();
    if (m_page.isEmpty())
        return;
    const int first = m_all.indexOf(m_page.first());
    if (!beginPageChange("pageUp", first <= 0, first))
        return;
    const QList<Sdk::User> all = m_all;
    // Steps back four from the first user shown but not below 0: with 9 users, first = 6 gives
    // indices 2 to 5, while first = 2 gives 0 to 3, so two users appear again.
    const int start = first > 3 ? first - kPageSize : 0;
    const int end = start + std::min<int>(all.size(), kPageSize);
    for (int i = start; i < end && i < all.size(); ++i)
        addDisplayUserAndPlay(all.at(i), true);
    finishPageChange("pageUp");
}

void MeetingControl::onPageTimeOut()
{
    qDebug() << "play results timeout";
    // The timer repeats by default, so without the stop it would fire again after each interval.
    m_pageTimer.stop();
    m_pending.clear();
    m_paging = false;
    emit pageEnabled(true);
}

// Streams

void MeetingControl::startPlayStream(const QString &userId, int index, int type)
{
    // The own user is filtered out here and in stopPlayStream, so callers may pass any user of the
    // page or of m_all.
    if (isSelf(userId))
        return;
    qDebug() << "stage" << userId << index << type;
    startPlayIn(roomId(), userId, index, type);
}

void MeetingControl::stopPlayStream(const QString &userId, int index, int type, bool keep)
{
    if (!isSelf(userId))
        stopPlayIn(roomId(), userId, index, type, keep);
}

void MeetingControl::forgetPlayed(const QString &userId) { m_played.remove(userId); }

void MeetingControl::onStreamCreate(const QString &room, const QString &userId, int index, int type)
{
    if (!m_active || room != roomId() || isSelf(userId))
        return;
    // The second-stream handling gets the first look; of what it declines, only index 0 is dealt
    // with below.
    if (openSecondStream(userId, index, type) || index != 0)
        return;
    // Sound plays for a remote user whether shown or not, while video starts only for someone on
    // the page.
    if (type == kAudio) {
        startPlayStream(userId, 0, kAudio);
    } else if (type == kVideo) {
        // Remembered for users off the page too, as addDisplayUserAndPlay looks here when a page
        // turn brings them in.
        if (!m_videoUsers.contains(userId))
            m_videoUsers.append(userId);
        if (isDisplayed(userId)) {
            startPlayStream(userId, 0, kVideo);
            setPlayed(userId, 1);
        }
    }
}

void MeetingControl::onStreamDestroy(const QString &room, const QString &userId, int index, int type)
{
    Q_UNUSED(room)
    if (!m_active || closeSecondStream(userId, index))
        return;
    if (type != kVideo && type != kSmallVideo)
        return;
    (type == kVideo ? m_videoUsers : m_smallUsers).removeAll(userId);
    // Once the entry is gone playedValue returns 0, so a play result that still arrives stops no
    // stream.
    QMutexLocker lock(&m_lock);
    m_played.remove(userId);
}

void MeetingControl::onStartPlayResult(
    bool ok, const QString &error, const QString &room, const QString &userId, int index, int type)
{
    if (!m_active)
        return;
    qDebug() << "startPlayResult" << ok << error << room << userId << index << type;
    // A failed result counts as well as a good one, so a stream that cannot play does not hold up
    // the page turn until the timeout.
    if (m_paging && index == 0 && (type == kVideo || type == kSmallVideo)) {
        qDebug() << "take pending" << m_pending.size();
        m_pending.removeOne(userId);
        if (m_pending.isEmpty()) {
            m_pageTimer.stop();
            m_paging = false;
            emit pageEnabled(true);
        }
    }
    // The value names the picture stream to keep: 1 stops kSmallVideo, 2 stops kVideo, and 0 means
    // none was started, so none is stopped.
    const int played = playedValue(userId);
    if (ok && index == 0 && played != 0 && type != kAudio)
        stopPlayStream(userId, 0, played == 2 ? kVideo : kSmallVideo, true); // one picture stream stays open
}

void MeetingControl::clear()
{
    // Switched off first, so that signals set off by the stops below find the handlers inactive.
    m_active = false;
    const QList<Sdk::User> all = m_all;
    const QList<Sdk::User> page = m_page;
    // Goes through m_all and not just the page, because users on other pages may have sound
    // playing.
    for (const Sdk::User &user : all)
        stopPlayStream(user.userId(), 0, kAllKinds, false);
    for (const Sdk::User &user : page)
        emit userRemove(user);
    {
        QMutexLocker lock(&m_lock);
        m_all.clear();
        m_page.clear();
        m_played.clear();
    }
    m_videoUsers.clear();
    m_smallUsers.clear();
    m_currentPage = 1;
    m_pageTimer.stop();
    m_pending.clear();
    m_paging = false;
}
