// Probe for tst_sdkaddress: one process, one HttpSession, and what reached the session library.
// Arguments: the [system] "domain" setting, the [user] "mqttip" setting, and "preinit" to initialise
// the session library before the client is made. Prints one JSON line: the session library's own
// initSdk log lines made while the client was constructed, and its MQTT address afterwards.

#include "coption.h"
#include "httpsession.h"
#include "rtcnetworkdevicenotify.h"
#include "sdksession.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <cstdio>
#include <unistd.h>

namespace {

QMutex g_mutex;
QStringList g_initLines;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("SdkSession::initSdk"))) {
        QMutexLocker lock(&g_mutex);
        g_initLines << message;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return true; });
    COption option(getSettingFile(QString()));
    option.setOption(QStringLiteral("system"), QStringLiteral("domain"), args.at(1));
    option.setOption(QStringLiteral("user"), QStringLiteral("mqttip"), args.at(2));
    qInstallMessageHandler(collect);
    if (args.size() > 3 && args.at(3) == QLatin1String("preinit")) {
        SdkSession::initSdk(QStringLiteral("127.0.0.1"), 9);
        SdkSession::mqttIp = QStringLiteral("set before");
    }
    {
        QMutexLocker lock(&g_mutex);
        g_initLines.clear();
    }
    HttpSession session;
    QJsonArray lines;
    {
        QMutexLocker lock(&g_mutex);
        for (const QString &line : g_initLines)
            lines.append(line);
    }
    const QJsonObject out { { "initLines", lines }, { "mqttIp", SdkSession::mqttIp },
        { "initialised", SdkSession::isInitSdk() } };
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    _exit(0); // the media library's threads need no orderly end in a probe
}
