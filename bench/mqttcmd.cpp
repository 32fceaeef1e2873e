// The classroom device link: 10,000 commands through MsgSession::senMqttCmd to an echoing device client
// and back through MsgSession::mqttCmd, on Debian's mosquitto started here (127.0.0.1, a free port, its own
// config). Baseline in the same run: a raw libmosquitto client publishing the same 10,000 messages to the
// same echo and counting them back (QoS 1 both ways, like the link), driven by poll() on this thread.
#include "benchratio.h"

#include "devicetopics.h"
#include "loginsession.h"
#include "msgsession.h"
#include "sdksession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <mosquitto.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr int kCommands = 10000;
const QByteArray kData = QByteArrayLiteral("{\"roomid\":\"r1\",\"time\":70}");
std::atomic<bool> g_linkJoined { false }; // the echo saw the link's join: the link is subscribed by then

void pump(mosquitto *mosq, int timeoutMs);

// A libmosquitto client. Echo (on its own network thread): every command to the device comes back to the
// room's clients on the same type and action. Counter (driven by pump() on the benchmark's thread, as the
// link is driven by the event loop): counts what arrives on the raw reply topic.
struct RawClient
{
    mosquitto *mosq = nullptr;
    std::atomic<int> received { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    bool subscribed = false;

    bool start(int port, const char *topic, bool echo)
    {
        if (!connect(port, topic, echo))
            return false;
        if (!echo) { // until the broker granted the subscription
            for (int i = 0; i < 1000 && !subscribed; ++i)
                pump(mosq, 10);
            return subscribed;
        }
        if (mosquitto_loop_start(mosq) != MOSQ_ERR_SUCCESS)
            return false;
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return subscribed; });
    }

    bool connect(int port, const char *topic, bool echo)
    {
        mosq = mosquitto_new(nullptr, true, this);
        mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        mosquitto_subscribe_callback_set(mosq, [](mosquitto *, void *self, int, int, const int *) {
            auto *client = static_cast<RawClient *>(self);
            std::lock_guard<std::mutex> lock(client->mutex);
            client->subscribed = true;
            client->changed.notify_all();
        });
        if (echo) {
            mosquitto_message_callback_set(mosq, [](mosquitto *m, void *, const mosquitto_message *message) {
                QString topic = QString::fromUtf8(message->topic);
                if (topic.endsWith(QLatin1String("/room/join")))
                    g_linkJoined = true;
                topic.replace(QStringLiteral("/todevice/"), QStringLiteral("/toclient/"));
                mosquitto_publish(m, nullptr, topic.toUtf8().constData(), message->payloadlen, message->payload,
                    DeviceTopic::kQos, false);
            });
        } else {
            mosquitto_message_callback_set(mosq, [](mosquitto *, void *self, const mosquitto_message *) {
                ++static_cast<RawClient *>(self)->received;
            });
        }
        bool connected = false;
        for (int i = 0; i < 200 && !connected; ++i) { // the broker may still be starting
            connected = mosquitto_connect(mosq, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS;
            if (!connected)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return connected && mosquitto_subscribe(mosq, nullptr, topic, DeviceTopic::kQos) == MOSQ_ERR_SUCCESS;
    }
    void stop(bool threaded)
    {
        if (!mosq)
            return;
        mosquitto_disconnect(mosq);
        if (threaded)
            mosquitto_loop_stop(mosq, false);
        mosquitto_destroy(mosq);
        mosq = nullptr;
    }
};

RawClient g_echo;
RawClient g_raw;

void BM_LinkCommands(benchmark::State &state)
{
    int received = 0;
    auto connection = QObject::connect(MsgSession::getInstance(), &MsgSession::mqttCmd, MsgSession::getInstance(),
        [&received](const QString &, const QString &, const QByteArray &) { ++received; });
    for (auto _ : state) {
        received = 0;
        for (int i = 0; i < kCommands; ++i)
            MsgSession::getInstance()->senMqttCmd(QStringLiteral("record"), QStringLiteral("pause"), kData);
        while (received < kCommands)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QObject::disconnect(connection);
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_LinkCommands)->Unit(benchmark::kMillisecond)->UseRealTime();

// One turn of a raw libmosquitto client on the calling thread: wait for its socket, then read, write
// and keep alive, the calls the link's client makes from the event loop.
void pump(mosquitto *mosq, int timeoutMs)
{
    pollfd fd { mosquitto_socket(mosq), short(POLLIN | (mosquitto_want_write(mosq) ? POLLOUT : 0)), 0 };
    if (::poll(&fd, 1, timeoutMs) > 0) {
        if (fd.revents & POLLIN)
            mosquitto_loop_read(mosq, 1);
        if (fd.revents & POLLOUT)
            mosquitto_loop_write(mosq, 1);
    }
    mosquitto_loop_misc(mosq);
}

// The same round trips straight on libmosquitto: publish all to the echo, count the echoes.
void BM_RawMosquitto(benchmark::State &state)
{
    for (auto _ : state) {
        g_raw.received = 0;
        for (int i = 0; i < kCommands; ++i)
            mosquitto_publish(g_raw.mosq, nullptr, "zudevice/raw/todevice/record/pause", kData.size(),
                kData.constData(), DeviceTopic::kQos, false);
        while (g_raw.received.load() < kCommands)
            pump(g_raw.mosq, 100);
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_RawMosquitto)->Unit(benchmark::kMillisecond)->UseRealTime();

// Debian's broker on a free port with its own config; no log (nothing reads it while the benchmarks run).
class Broker
{
public:
    bool start()
    {
        QTcpServer probe;
        if (!m_dir.isValid() || !probe.listen(QHostAddress::LocalHost, 0))
            return false;
        port = probe.serverPort();
        probe.close();
        QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // Bursts of 10,000: kept for a slower subscriber instead of dropped past 1,000.
        config.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\n"
                                    "log_dest none\nmax_queued_messages 0\n")
                         .arg(port)
                         .toUtf8());
        config.close();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("/usr/sbin/mosquitto"), { QStringLiteral("-c"), config.fileName() });
        return m_process.waitForStarted(10000);
    }
    ~Broker()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    quint16 port = 0;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    mosquitto_lib_init();
    Broker broker;
    if (!broker.start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return 1;
    }
    if (!g_echo.start(broker.port, "zudevice/+/todevice/#", true)
        || !g_raw.start(broker.port, "zudevice/raw/toclient/#", false)) {
        std::fprintf(stderr, "the raw clients did not subscribe\n");
        return 1;
    }
    SdkSession::mqttIp = QStringLiteral("127.0.0.1");
    SdkSession::mqttPort = broker.port;
    // The session library's join of a room without Confera is refused; the device link opens all the same.
    LoginSession::getInstance()->joinMqttRoom(QStringLiteral("r1"), QStringLiteral("{}"), {});
    QElapsedTimer waited;
    waited.start();
    while (!g_linkJoined && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!g_linkJoined) {
        std::fprintf(stderr, "the device link did not join\n");
        return 1;
    }
    const int rc = zubench::runWithRatios(argc, argv, { { "BM_LinkCommands/real_time", "BM_RawMosquitto/real_time" } });
    LoginSession::getInstance()->leaveRoom();
    g_raw.stop(false);
    g_echo.stop(true);
    return rc;
}
