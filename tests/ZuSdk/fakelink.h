/*
 * Turns each request to the link into one line of text in a single list, in order of arrival.
 * Every request that returns a status returns 0, so a session sees it accepted, and nothing
 * further happens until the test raises a notice through the installed callback. The list and the
 * last login share one mutex and are handed out as copies, while the callback pointer is a
 * separate atomic, so the sessions and the test may work on different threads.
 */
#pragma once

// A Confera link for ZuSdk's own tests: it records what the sessions ask of Confera and hands out the
// callback that the sessions installed, so a test raises Confera's notices on a thread of its choice.

#include "conferalink.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <atomic>

class FakeLink : public ZuSdk::ConferaLink
{
public:
    // Null until a session installs a callback, and again if null is set. The link does not own
    // the object.
    rtc::RtcMediaCallback *callback() const { return m_callback.load(); }
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    rtc::LoginUserInfo lastLogin() const
    {
        QMutexLocker lock(&m_mutex);
        return m_login;
    }

    void setCallback(rtc::RtcMediaCallback *callback) override { m_callback.store(callback); }
    int initSdk(const std::string &, const std::string &, int maxReconnect, const std::string &host, int port) override
    {
        return record(QStringLiteral("initSdk %1 %2 %3").arg(QString::fromStdString(host)).arg(port).arg(maxReconnect));
    }
    int startConnect() override { return record(QStringLiteral("startConnect")); }
    int disConnect() override { return record(QStringLiteral("disConnect")); }
    int login(const rtc::LoginUserInfo &user) override
    {
        {
            // The inner scope releases the mutex before record() locks it again; QMutex is not
            // recursive by default, so holding it would deadlock. Storing first also means that a
            // test which sees the "login" line finds lastLogin() filled.
            QMutexLocker lock(&m_mutex);
            m_login = user;
        }
        return record(QStringLiteral("login ") + QString::fromStdString(user.userId));
    }
    int logout() override { return record(QStringLiteral("logout")); }
    int joinRoom(const rtc::JoinRoomInfo &room) override
    {
        return record(
            QStringLiteral("joinRoom %1 rejoin %2").arg(QString::fromStdString(room.roomId)).arg(room.rejoin));
    }
    int leaveRoom(const std::string &roomId) override
    {
        return record(QStringLiteral("leaveRoom ") + QString::fromStdString(roomId));
    }
    int startPublish(const std::string &roomId, const rtc::RtcMediaProfile &profile, int index) override
    {
        // Room, index, then the media type as a number: "startPublish r1 0 2" is room r1, index 0,
        // type 2.
        return record(QStringLiteral("startPublish %1 %2 %3")
                          .arg(QString::fromStdString(roomId))
                          .arg(index)
                          .arg(int(profile.mediaType())));
    }
    int getGroupList(const rtc::GroupListRequest &) override { return record(QStringLiteral("getGroupList")); }
    int updateGroupUserInfo(const std::string &, const std::string &, const std::string &, bool) override
    {
        return record(QStringLiteral("updateGroupUserInfo"));
    }
    int updateLoginUserName(const std::string &, const std::string &, bool) override
    {
        return record(QStringLiteral("updateLoginUserName"));
    }
    int sendUserMsg(const std::string &, int, const std::string &, bool, bool, int) override
    {
        return record(QStringLiteral("sendUserMsg"));
    }
    int sendGroupMsg(const std::string &, int, const std::string &, bool, bool, int, bool) override
    {
        return record(QStringLiteral("sendGroupMsg"));
    }
    int sendGroupPaintMsg(const std::string &, int, const std::string &, bool, bool, int, bool) override
    {
        return record(QStringLiteral("sendGroupPaintMsg"));
    }
    int sendGroupChatMsg(const std::string &, int, const std::string &, int, bool) override
    {
        return record(QStringLiteral("sendGroupChatMsg"));
    }
    int getSaveGroupMsg(
        const std::string &, int type, uint64_t, uint64_t, int, int, const std::string &requestId) override
    {
        // The request id is kept so that a test can tell apart two requests of the same type.
        return record(QStringLiteral("getSaveGroupMsg %1 %2").arg(type).arg(QString::fromStdString(requestId)));
    }
    int getSaveGroupChatMsg(
        const std::string &, int type, uint64_t, uint64_t, int, int, const std::string &requestId) override
    {
        return record(QStringLiteral("getSaveGroupChatMsg %1 %2").arg(type).arg(QString::fromStdString(requestId)));
    }
    int deleteSaveMsg(const rtc::MsgDeleteRequest &) override { return record(QStringLiteral("deleteSaveMsg")); }
    void pushPublishVideoData(const unsigned char *data, int length, int width, int height, const std::string &roomId,
        int index, int type) override
    {
        // The frame is copied as hex during the call, so the caller's buffer need not outlive it:
        // bytes 00 ff 10 end the line as "00ff10". Index and type come before the size here.
        record(QStringLiteral("pushPublishVideoData %1 %2 %3 %4x%5 %6")
                   .arg(QString::fromStdString(roomId))
                   .arg(index)
                   .arg(type)
                   .arg(width)
                   .arg(height)
                   .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data), length).toHex())));
    }

private:
    // Takes the mutex itself, so a caller must not hold it.
    int record(const QString &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
        return 0;
    }

    std::atomic<rtc::RtcMediaCallback *> m_callback { nullptr };
    // Mutable because the const readers lock it too.
    mutable QMutex m_mutex;
    QStringList m_calls;
    rtc::LoginUserInfo m_login;
};
