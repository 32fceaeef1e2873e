// The session library's inbound path, hot for board batches: 50k group calls (onGroupMsg) and 50k
// board batches (onGroupPaintMsg) raised on a producer thread, as Confera's callback pool raises them,
// through the bridge to three subscribers on the main thread. Baseline in the same run: the same
// QByteArray carried to the same three objects by a raw queued invokeMethod from the producer thread.
#include "benchratio.h"
#include "fakelink.h"

#include "loginsession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "sdkbridge.h"
#include "sdksession.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <thread>

namespace {

constexpr int kMessages = 50000;
constexpr int kSubscribers = 3;

class Counter : public QObject
{
    Q_OBJECT
public:
    static inline int64_t received = 0;
public slots:
    void onRpcResponse(const Sdk::Rpc &rpc) { received += rpc.binary().size() > 0; }
    void onPaint(const Sdk::Rpc &rpc) { received += rpc.binary().size() > 0; }
    void onBytes(const QByteArray &bytes) { received += bytes.size() > 0; }
};

// A board batch of ordinary size: a few hundred bytes.
const std::string kBatch(320, '\x5a');
const QByteArray kBytes(kBatch.data(), int(kBatch.size()));

rtc::MsgInfo batch(int type)
{
    rtc::MsgInfo msg;
    msg.senderId = "teacher";
    msg.receiverId = "r1";
    msg.type = type;
    msg.content = kBatch;
    msg.binary = true;
    return msg;
}

// Runs produce on a thread of its own and the event loop here until every delivery arrived.
template<class Produce>
void deliver(Produce produce)
{
    Counter::received = 0;
    std::thread producer(produce);
    const int64_t target = int64_t(kMessages) * kSubscribers;
    while (Counter::received < target)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    producer.join();
}

void BM_BridgeGroupCalls(benchmark::State &state)
{
    Counter counters[kSubscribers];
    for (Counter &c : counters)
        RpcDispatcher::subscribe(7, &c, "onRpcResponse");
    const rtc::MsgInfo msg = batch(7);
    for (auto _ : state) {
        deliver([&msg] {
            for (int i = 0; i < kMessages; ++i)
                ZuSdk::SdkBridge::instance().onGroupMsg("r1", msg);
        });
    }
    for (Counter &c : counters)
        RpcDispatcher::unsubscribe(7, &c);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BridgeGroupCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BridgeBoardBatches(benchmark::State &state)
{
    Counter counters[kSubscribers];
    for (Counter &c : counters)
        QObject::connect(MsgSession::getInstance(), &MsgSession::groupPaintRpc, &c, &Counter::onPaint);
    const rtc::MsgInfo msg = batch(1);
    for (auto _ : state) {
        deliver([&msg] {
            for (int i = 0; i < kMessages; ++i)
                ZuSdk::SdkBridge::instance().onGroupPaintMsg("r1", msg);
        });
    }
    for (Counter &c : counters)
        QObject::disconnect(MsgSession::getInstance(), nullptr, &c, nullptr);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BridgeBoardBatches)->Unit(benchmark::kMillisecond)->UseRealTime();

// The content copied into a QByteArray, as the bridge must, then queued to each subscriber.
void BM_RawQueuedInvoke(benchmark::State &state)
{
    Counter counters[kSubscribers];
    const rtc::MsgInfo msg = batch(1);
    for (auto _ : state) {
        deliver([&counters, &msg] {
            for (int i = 0; i < kMessages; ++i) {
                const QByteArray bytes(msg.content.data(), int(msg.content.size()));
                for (Counter &c : counters)
                    QMetaObject::invokeMethod(&c, "onBytes", Qt::QueuedConnection, Q_ARG(QByteArray, bytes));
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_RawQueuedInvoke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ZuSdk::setConferaLink(std::make_unique<FakeLink>()); // no Confera engine: the bridge alone
    SdkSession::initSdk(QStringLiteral("127.0.0.1"), 1);
    LoginSession::getInstance()->joinRoom(QStringLiteral("r1"), QString(), QString());
    return zubench::runWithRatios(argc, argv,
        { { "BM_BridgeGroupCalls/real_time", "BM_RawQueuedInvoke/real_time" },
            { "BM_BridgeBoardBatches/real_time", "BM_RawQueuedInvoke/real_time" } });
}

#include "zusdkinbound.moc"
