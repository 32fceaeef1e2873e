#include "sdksession.h"

#include "confera.h"
#include "conferalink.h"
#include "devicetopics.h"
#include "sdkbridge.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSysInfo>

#include <atomic>

namespace {

std::atomic<bool> g_initialised { false };
std::atomic<bool> g_ended { false };

// As the application object goes: its message handler, event loop and sessions' thread are still there.
void shutdownWithTheApplication() { SdkSession::shutdown(); }

} // namespace

bool SdkSession::openDeviceRoom = false;
QString SdkSession::mqttIp;
int SdkSession::mqttPort = DeviceTopic::kDefaultPort;
QString SdkSession::mqttUser;
QString SdkSession::mqttPassword;

bool SdkSession::isInitSdk() { return g_initialised.load(); }

int SdkSession::initSdk(const QString &host, int port)
{
    if (g_ended.load())
        return -1;
    static const bool registered = [] {
        // Test programs and the main program alike: the pools end before the application object,
        // whatever way the program leaves.
        qAddPostRoutine(shutdownWithTheApplication);
        return true;
    }();
    Q_UNUSED(registered)
    QString schedHost = host;
    if (schedHost.startsWith(QLatin1String("//")))
        schedHost.remove(0, 2);
    ZuSdk::SdkBridge::prepare();
    ZuSdk::ConferaLink &link = ZuSdk::conferaLink();
    link.setCallback(&ZuSdk::SdkBridge::instance()); // before initSdk: its first notices need the host
    rtc::Confera::setStandardErrorLog(false); // its lines reach the process log through the bridge
    const QString app = QCoreApplication::applicationName();
    const int rc = link.initSdk(
        app.toStdString(), QSysInfo::machineHostName().toStdString(), kReconnectLimit, schedHost.toStdString(), port);
    qInfo("SdkSession::initSdk %s:%d result %d", qPrintable(schedHost), port, rc);
    if (rc == 0)
        g_initialised.store(true);
    return rc;
}

void SdkSession::shutdown()
{
    if (g_ended.exchange(true))
        return;
    ZuSdk::SdkBridge::close(); // the media library's last lines and notices are dropped from here on
    g_initialised.store(false);
    ZuSdk::conferaLink().destroy(); // returns once no pool task runs any more
    ZuSdk::SdkBridge::deliverLogLines(); // the lines queued before the bridge closed
    qInfo("SdkSession::shutdown: the media library has ended");
}
