#pragma once

// Start-up of the session library: binds its callbacks to the media library and initialises it
// against the scheduler at host:port. Call on the GUI thread, before any other session.

#include "zusdk_global.h"

#include <QString>

class ZUSDK_EXPORT SdkSession
{
public:
    // Connect retries after a lost connection before UserSession::reconectFailed: each try is at
    // most a 3 s connect plus a 2 s pause, so about 60 s.
    static constexpr int kReconnectLimit = 12;

    static bool isInitSdk();
    // A leading "//" on host (left by the login's address parsing) is dropped. 0 accepted, -1 refused.
    static int initSdk(const QString &host, int port);
    // Ends the session library for the rest of the process: the media library's notices and log lines
    // stop reaching this process, and its pools are drained and joined, so no task of it runs or calls
    // back once this returns. Runs by itself as the application object goes (a post routine added by
    // initSdk); a program may call it earlier. GUI thread; any later call does nothing, and initSdk
    // then answers -1.
    static void shutdown();

    static bool openDeviceRoom; // the room is opened with the classroom device
    static QString mqttIp; // the device's MQTT broker address ([user] "mqttip")
    static int mqttPort; // 1883 unless a test sets another
    // The broker's user name and password when the settings give them (none by default); never logged.
    static QString mqttUser;
    static QString mqttPassword;
};
