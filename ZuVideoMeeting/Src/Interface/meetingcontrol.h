#pragma once

// The meeting grid's model: the users the grid can show (the room's master and the members on stage),
// the page of at most four shown now, which remote streams play, the user calls that switch another
// member's camera, microphone or stage, and every received frame handed on as a signal.
//
// One object per process, on the GUI thread. The two frame handlers run on the thread that delivers
// frames and emit dataChanged and secondYuv there; receivers connect directly. The lock guards the
// user lists and the played map: every writer takes it (on the GUI thread), the frame handlers read
// the played map under it.

#include "zuvideostagecontrol.h"

#include "sdkrpc.h"
#include "sdkuser.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>

namespace rtc {
class Confera;
}

class MeetingControl : public ZuVideoStageControl
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 4;
    static constexpr int kDefaultPageWaitMs = 10000;

    static MeetingControl *getInstance();
    ~MeetingControl() override;

    void clear();
    void pageDown();
    void pageUp();

    // What the model holds now, for the plug-in and its tests (GUI thread).
    QList<Sdk::User> allUsers() const { return m_all; }
    QList<Sdk::User> pageUsers() const { return m_page; }
    int currentPage() const { return m_currentPage; }
    bool isPaging() const { return m_paging; }
    // 0 when the user has no camera stream started by this object.
    int playedValue(const QString &userId) const;

    // Test hooks: the page wait and the play retry delay (defaults above).
    int pageWaitMs() const { return m_pageTimer.interval(); }
    void setTimingsForTest(int pageWaitMs, int playRetryMs);

signals:
    void pageChanged(int curPage, int maxPage);
    void pageEnabled(bool enabled);

public slots:
    // Room call 3 addressed to this member (the session library invokes it by name).
    void onRpcResponse(const Sdk::Rpc &rpc);

protected:
    int playedKind(const QString &userId) const override;
    void forgetPlayed(const QString &userId) override;

private:
    MeetingControl();

    void onPageTimeOut();
    void onUserIn(const Sdk::User &user);
    void onUserUpdate(const Sdk::User &user);
    void onUserOut(const Sdk::User &user);
    void onUserList(const QList<Sdk::User> &users);
    void onSelfChanged();
    void onStreamCreate(const QString &roomId, const QString &userId, int index, int type);
    void onStreamDestroy(const QString &roomId, const QString &userId, int index, int type);
    void onStartPlayResult(
        bool ok, const QString &error, const QString &roomId, const QString &userId, int index, int type);

    void addUser(const Sdk::User &user, bool autoStage);
    void updateUser(const Sdk::User &user);
    void removeUser(const Sdk::User &user);
    void addDisplayUserAndPlay(const Sdk::User &user, bool atEnd);
    void clearPage();
    void updatePage();
    void autoPolishing();
    bool beginPageChange(const char *direction, bool edge, int index);
    void finishPageChange(const char *direction);
    void startPlayStream(const QString &userId, int index, int type) override;
    void stopPlayStream(const QString &userId, int index, int type, bool keep);
    void setPlayed(const QString &userId, int value);
    bool isDisplayed(const QString &userId) const;
    bool isShownKind(const Sdk::User &user) const;

    QList<Sdk::User> m_all;
    QList<Sdk::User> m_page;
    int m_currentPage = 1;
    QStringList m_videoUsers;
    QStringList m_smallUsers; // never filled: no operation says when a user enters it
    QMap<QString, int> m_played; // 1: the stream of media type 2 plays; under m_lock
    QTimer m_pageTimer;
    QStringList m_pending;
    bool m_paging = false;
};
