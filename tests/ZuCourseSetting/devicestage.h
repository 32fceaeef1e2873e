#pragma once
// The devices the settings tests run against: the loopback media engine listing synthetic cameras, a
// private PulseAudio with null sinks and sources, and this process's data folders (so its setting.ini)
// in a temporary folder. SignedInStage adds the test process signed in as the device dialog and the
// settings pages find it before a room: the platform stand-in as the scheduler naming the signalling
// gateway stand-in and the media relay.
#include "coption.h"
#include "httppeerprocess.h"
#include "privatepulseserver.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

// A solid I420 frame: Y 81, U 90, V 240 is BT.601 red.
inline QByteArray redFrame(int width, int height)
{
    const int luma = width * height;
    QByteArray frame(luma * 3 / 2, char(90));
    std::fill(frame.begin(), frame.begin() + luma, char(81));
    std::fill(frame.begin() + luma + luma / 4, frame.end(), char(240));
    return frame;
}

// A camera test frame's slot queues its conversion: the second pass runs it.
inline void deliverFrames()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Waits until read() gives the same over one quiet period: frames and levels the engine made before it
// closed a test can still be on their way, later on a slowed machine. False when it never settles.
template <typename Read>
bool waitUntilSettled(Read read, int quietMs, int timeoutMs)
{
    auto last = read();
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(quietMs);
            deliverFrames();
            auto now = read();
            return std::exchange(last, now) == now;
        },
        timeoutMs);
}

class DeviceStage
{
public:
    // Before anything starts the engine: every variable the tests change must exist before its threads
    // start (adding one later reallocates the environment under their getenv calls).
    bool start(QString *failure)
    {
        qputenv("RTCENGINE_CAMERAS", "2");
        qputenv("RTCENGINE_MODE", "loopback");
        if (!pulse.start())
            return fail(failure, pulse.skipReason());
        if (!data.isValid())
            return fail(failure, QStringLiteral("no temporary folder"));
        qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toLocal8Bit());
        if (!getSettingFile(QString()).startsWith(data.path()))
            return fail(failure, QStringLiteral("setting.ini is outside the temporary folder"));
        return true;
    }

    // A further null source (the server starts with one), so that there are two microphones to choose.
    bool addSource(const QString &name)
    {
        return PrivatePulseServer::pactl(
            { QStringLiteral("load-module"), QStringLiteral("module-null-source"), QStringLiteral("source_name=") + name });
    }

    // The default sink's ("sink") or source's ("source") volume in percent as pactl reads it; -1 if unread.
    static int volumePercent(const QString &kind)
    {
        QString output;
        PrivatePulseServer::pactl(
            { "get-" + kind + "-volume", kind == "sink" ? "@DEFAULT_SINK@" : "@DEFAULT_SOURCE@" }, &output);
        const int percent = output.indexOf(QLatin1Char('%'));
        if (percent < 0)
            return -1;
        int start = percent;
        while (start > 0 && output.at(start - 1).isDigit())
            --start;
        return output.mid(start, percent - start).toInt();
    }

    PrivatePulseServer pulse;
    QTemporaryDir data;

protected:
    static bool fail(QString *failure, const QString &why)
    {
        if (failure)
            *failure = why;
        return false;
    }
};

#if defined(SIGGATEWAY_PROGRAM) && defined(MEDIARELAY_PROGRAM) && defined(PLATFORM_SCRIPT)
#include "confera.h"
#include "mediarelayprocess.h"
#include "sdkself.h"
#include "siggatewayprocess.h"

class SignedInStage : public DeviceStage
{
public:
    // The engine's pools are joined while the stand-ins still answer, and before the process-wide media
    // engine their tasks call into is destroyed at exit.
    ~SignedInStage() { rtc::Confera::destroy(); }

    bool start(QString *failure)
    {
        if (!DeviceStage::start(failure))
            return false;
        if (!gateway.start() || !relay.start())
            return fail(failure, QStringLiteral("the gateway or the relay stand-in did not start"));
        platform = std::make_unique<HttpPeerProcess>(QStringLiteral(PLATFORM_SCRIPT),
            QStringList { QString::number(gateway.port()), QString::number(relay.port()) });
        if (!platform->start())
            return fail(failure, QStringLiteral("the platform stand-in did not start"));
        if (!sdkself::connectSelf(platform->port(), QStringLiteral("device-user")))
            return fail(failure, QStringLiteral("no sign-in"));
        return true;
    }

    SigGatewayProcess gateway { QStringLiteral(SIGGATEWAY_PROGRAM) };
    MediaRelayProcess relay { QStringLiteral(MEDIARELAY_PROGRAM) };
    std::unique_ptr<HttpPeerProcess> platform;
};
#endif
