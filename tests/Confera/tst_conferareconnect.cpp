// Broken streams end to end through the loopback engine: the media relay drops a stream, both hosts'
// engines report it broken, and the rooms restart the publish and the play on the relay.
#include "streampair.h"

#include <QTest>

namespace {

bool isLine(const QString &line, const QString &word, const QString &ssrc)
{
    return line.section(' ', 0, 0) == word && line.section(' ', 1, 1) == ssrc;
}

// The host's event records of that type, as parsed messages.
QList<QJsonObject> events(ConferaHostProcess &host, int type)
{
    QList<QJsonObject> found;
    for (const QJsonValue &item : host.command(QStringLiteral("events"))["records"].toArray()) {
        const QJsonObject record = item.toObject();
        if (record["type"].toInt() == type)
            found << QJsonDocument::fromJson(record["msg"].toString().toUtf8()).object();
    }
    return found;
}

int startCalls(ConferaHostProcess &host, const QString &call, int localId)
{
    int count = 0;
    for (const QJsonValue &item : host.command(QStringLiteral("engineCalls"), { { "name", call } })["calls"].toArray())
        count += item.toObject()["args"].toArray().first().toString().toInt() == localId;
    return count;
}

} // namespace

class tst_ConferaReconnect : public QObject, protected StreamPair
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(startPeers()); }
    void cleanup() { stopPeers(); }
    void droppedStreamIsPublishedAndPlayedAgain();
    void refusedPlayStaysPendingUntilStopped();
    void playAskedForWhileItWaitsGetsTheFrames();

private:
    // Alice publishes a kind, bob hears of it and plays it; the relay's publish line and bob's play base.
    Published publishAndPlay(ConferaHostProcess &a, ConferaHostProcess &b, int kind, int *base);
};

Published tst_ConferaReconnect::publishAndPlay(ConferaHostProcess &a, ConferaHostProcess &b, int kind, int *base)
{
    a.command(QStringLiteral("startPublish"),
        { { "roomId", "R" }, { "index", 0 }, { "types", kind }, { "source", 1 }, { "width", 320 }, { "height", 240 },
            { "fps", 15 } });
    const Published stream = waitPublished(QString::number(kind));
    if (stream.ssrc.isEmpty() || !announce(401, QStringLiteral("alice"), stream)
        || !hasCallback(b, QStringLiteral("onStreamCreate"), [&](const QJsonObject &l) { return l["types"] == kind; }))
        return {};
    *base = b.command(QStringLiteral("playCounter")).value("counter").toInt();
    b.command(
        QStringLiteral("startPlay"), { { "roomId", "R" }, { "userId", "alice" }, { "index", 0 }, { "types", kind } });
    if (!hasCallback(b, QStringLiteral("onPlayResult"), [&](const QJsonObject &l) { return l["ok"].toBool(); }))
        return {};
    return stream;
}

void tst_ConferaReconnect::droppedStreamIsPublishedAndPlayedAgain()
{
    ConferaHostProcess a(QStringLiteral(CONFERAHOST_PROGRAM));
    ConferaHostProcess b(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startPair(a, b, true));
    int base = 0;
    const Published video = publishAndPlay(a, b, 2, &base);
    QVERIFY(!video.ssrc.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(a.command(QStringLiteral("frameBuffers")).value("ids").toArray().size(), 1, 10000);
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "subscribe", video.ssrc); }, 1));

    m_relay->command(QStringLiteral("drop ") + video.ssrc);
    // Both ends restart under the same ids: alice publishes the ssrc again and bob subscribes again.
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "publish", video.ssrc); }, 2));
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "subscribe", video.ssrc); }, 2));
    QVERIFY(hasCallback(b, QStringLiteral("onPlayResult"), [](const QJsonObject &l) { return l["ok"].toBool(); }));
    QTRY_COMPARE_WITH_TIMEOUT(b.callbacks(QStringLiteral("onPlayResult")).size(), 2, 10000);
    QCOMPARE(startCalls(b, QStringLiteral("AveStartPlayVideo"), base + 1), 2);
    QVERIFY(b.callbacks(QStringLiteral("onStopPlayResult")).isEmpty());
    // Video successes are reported, also a restart's.
    QTRY_COMPARE_WITH_TIMEOUT(a.callbacks(QStringLiteral("onPublishResult")).size(), 2, 10000);
    QVERIFY(a.callbacks(QStringLiteral("onStreamDestory")).isEmpty());

    const QList<QJsonObject> played = events(b, 12007);
    QCOMPARE(played.size(), 1);
    QCOMPARE(played[0]["tags"].toString(), QStringLiteral("Media_PlayDisconnect"));
    QCOMPARE(played[0]["id"].toInt(), base + 1);
    QCOMPARE(played[0]["playId"].toInt(), base + 1);
    QCOMPARE(QString::number(played[0]["remoteId"].toInt()), video.ssrc);
    QCOMPARE(played[0]["type"].toString(), QStringLiteral("video"));
    const QList<QJsonObject> published = events(a, 12006);
    QCOMPARE(published.size(), 1);
    QCOMPARE(QString::number(published[0]["id"].toInt()), video.ssrc);
    QCOMPARE(published[0]["tags"].toString(), QStringLiteral("Media_PublishDisconnect"));

    // Frames pushed after both restarts reach bob again.
    for (int number = 1; number <= 3; ++number) {
        const QString pushed = a.command(QStringLiteral("pushFrame"),
                                    { { "roomId", "R" }, { "index", 0 }, { "type", 2 }, { "width", 320 },
                                        { "height", 240 }, { "number", number } })
                                   .value("fnv")
                                   .toString();
        QVERIFY2(hasCallback(b, QStringLiteral("onRemoteYuv"),
                     [&](const QJsonObject &l) { return l["fnv"] == pushed && l["userId"] == "alice"; }),
            qPrintable(QStringLiteral("frame %1").arg(number)));
    }
}

// A play the relay keeps refusing stays pending and is tried pass after pass without a word to the
// host; the host's stop ends it without a report, and a new play of the stream works.
void tst_ConferaReconnect::refusedPlayStaysPendingUntilStopped()
{
    ConferaHostProcess a(QStringLiteral(CONFERAHOST_PROGRAM));
    ConferaHostProcess b(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startPair(a, b, true));
    int base = 0;
    const Published audio = publishAndPlay(a, b, 1, &base);
    QVERIFY(!audio.ssrc.isEmpty());
    QVERIFY(hasCallback(b, QStringLiteral("remoteAudioFrame"), [](const QJsonObject &) { return true; }));

    m_relay->command(QStringLiteral("refuse-subscribe 1"));
    m_relay->command(QStringLiteral("drop ") + audio.ssrc);
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "publish", audio.ssrc); }, 2));
    QTRY_VERIFY_WITH_TIMEOUT(startCalls(b, QStringLiteral("AveStartPlayAudio"), base) >= 3, 20000);
    QCOMPARE(b.callbacks(QStringLiteral("onPlayResult")).size(), 1);
    QVERIFY(b.callbacks(QStringLiteral("onStopPlayResult")).isEmpty());
    QCOMPARE(events(b, 12007).size(), 1); // one break, many attempts

    b.command(QStringLiteral("stopPlay"), { { "roomId", "R" }, { "userId", "alice" }, { "index", 0 }, { "types", 1 } });
    m_relay->command(QStringLiteral("refuse-subscribe 0"));
    QVERIFY(m_relay->lines([](const QString &l) { return l == "ok refuse-subscribe 0"; }, 1));
    // A new play queued behind the stop runs once the stop has: it takes the next ids.
    b.command(
        QStringLiteral("startPlay"), { { "roomId", "R" }, { "userId", "alice" }, { "index", 0 }, { "types", 1 } });
    QTRY_COMPARE_WITH_TIMEOUT(b.callbacks(QStringLiteral("onPlayResult")).size(), 2, 10000);
    QVERIFY(b.callbacks(QStringLiteral("onPlayResult"))[1]["ok"].toBool());
    const int attempts = startCalls(b, QStringLiteral("AveStartPlayAudio"), base);
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "subscribe", audio.ssrc); }, 2));
    QVERIFY(hasCallback(b, QStringLiteral("remoteAudioFrame"), [&](const QJsonObject &l) { return l["c"] != base; }));
    QVERIFY(b.callbacks(QStringLiteral("onStopPlayResult")).isEmpty());
    // Blocks keep coming over the new play; the stopped one was not tried again meanwhile.
    const int blocks = b.callbacks(QStringLiteral("remoteAudioFrame")).size();
    QVERIFY(b.waitForCallback(
        [&](const QJsonObject &) { return b.callbacks(QStringLiteral("remoteAudioFrame")).size() >= blocks + 150; }));
    QCOMPARE(startCalls(b, QStringLiteral("AveStartPlayAudio"), base), attempts);
}

// The host asks to play a stream again while its replay waits (the video views do so when the stream is
// reported again): the room leaves the kind to its reconnect thread, the play task registers the new ids,
// and the frames of the replay reach the host under the user who sends them.
void tst_ConferaReconnect::playAskedForWhileItWaitsGetsTheFrames()
{
    ConferaHostProcess a(QStringLiteral(CONFERAHOST_PROGRAM));
    ConferaHostProcess b(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startPair(a, b, true));
    int base = 0;
    const Published video = publishAndPlay(a, b, 2, &base);
    QVERIFY(!video.ssrc.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(a.command(QStringLiteral("frameBuffers")).value("ids").toArray().size(), 1, 10000);
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "subscribe", video.ssrc); }, 1));

    m_relay->command(QStringLiteral("refuse-subscribe 1"));
    m_relay->command(QStringLiteral("drop ") + video.ssrc);
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "publish", video.ssrc); }, 2));
    QTRY_VERIFY_WITH_TIMEOUT(startCalls(b, QStringLiteral("AveStartPlayVideo"), base + 1) >= 2, 20000);
    const int next = b.command(QStringLiteral("playCounter")).value("counter").toInt();
    b.command(
        QStringLiteral("startPlay"), { { "roomId", "R" }, { "userId", "alice" }, { "index", 0 }, { "types", 2 } });
    QTRY_COMPARE_WITH_TIMEOUT(b.command(QStringLiteral("playCounter")).value("counter").toInt(), next + 3, 10000);
    m_relay->command(QStringLiteral("refuse-subscribe 0"));
    QVERIFY(m_relay->lines([&](const QString &l) { return isLine(l, "subscribe", video.ssrc); }, 2));

    for (int number = 1; number <= 3; ++number) {
        const QString pushed = a.command(QStringLiteral("pushFrame"),
                                    { { "roomId", "R" }, { "index", 0 }, { "type", 2 }, { "width", 320 },
                                        { "height", 240 }, { "number", number } })
                                   .value("fnv")
                                   .toString();
        QVERIFY2(hasCallback(b, QStringLiteral("onRemoteYuv"),
                     [&](const QJsonObject &l) { return l["fnv"] == pushed && l["userId"] == "alice"; }),
            qPrintable(QStringLiteral("frame %1").arg(number)));
    }
}

QTEST_GUILESS_MAIN(tst_ConferaReconnect)
#include "tst_conferareconnect.moc"
