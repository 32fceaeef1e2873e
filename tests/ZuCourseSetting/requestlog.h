#pragma once
// The platform stand-in's requests of a path since a test function began: the stand-in's log spans the
// whole run (a reset forgets only its knobs).
#include "httppeerprocess.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QTest>

class RequestLog
{
public:
    explicit RequestLog(HttpPeerProcess *peer = nullptr)
        : m_peer(peer)
    {
    }
    void setPeer(HttpPeerProcess *peer) { m_peer = peer; }
    // Counts from now on for these paths.
    void mark(const QStringList &paths)
    {
        for (const QString &path : paths)
            m_seen[path] = m_peer->requests(path).size();
    }
    QList<QJsonObject> fresh(const QString &path) { return m_peer->requests(path).mid(m_seen.value(path)); }
    // Runs the event loop (the client sends from it) until count fresh requests of path arrived.
    bool wait(const QString &path, int count, int waitMs = 20000)
    {
        for (int waited = 0; waited < waitMs; waited += 50) {
            if (fresh(path).size() >= count)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private:
    HttpPeerProcess *m_peer = nullptr;
    QHash<QString, int> m_seen;
};
