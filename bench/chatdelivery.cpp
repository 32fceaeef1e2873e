// Chat delivery: 10 history pages of 100 messages handed to ChatSession as the session library hands
// them, built into JSON and carried over the web channel into the loaded stand-in chat page, until the
// page has recorded all ten. Baseline in the same run: the same ten arrays built with QJsonDocument,
// one empty delivery over the channel, confirmed the same way. The page's own drawing of 1,000 rows
// weighs most, so a second run of the candidate has the page only record the history calls. No
// network: the session library runs on a fake link, and the page comes from bin/bench/h5/chat.
#include "benchratio.h"
#include "fakelink.h"

#include "chatsession.h"
#include "loginsession.h"
#include "msgsession.h"
#include "sdksession.h"
#include "zuchatroomwidget.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace {

constexpr int kPages = 10;
constexpr int kPerPage = ChatSession::kHistoryPage;

FakeLink *g_link = nullptr;
ZuChatRoomWidget *g_window = nullptr;

QVariant evaluate(const QString &script)
{
    QVariant result;
    bool done = false;
    g_window->view()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return result;
}

int recorded() { return evaluate(QStringLiteral("window.zuRecords.length")).toInt(); }

// Outside the timing: the page starts each round empty, so its work does not grow with the rounds.
void clearPage(benchmark::State &state)
{
    state.PauseTiming();
    evaluate(QStringLiteral("document.getElementById('list').textContent = ''; window.zuRecords.length = 0;"));
    state.ResumeTiming();
}

void waitRecorded(int count)
{
    while (recorded() < count)
        QCoreApplication::processEvents();
}

// The request id the session's last history query carried, as the fake link saw it.
QString historyRequestId()
{
    const QStringList calls = g_link->calls().filter(QStringLiteral("getSaveGroupChatMsg"));
    return calls.isEmpty() ? QString() : calls.last().section(QLatin1Char(' '), 2);
}

QList<Sdk::Msg> page(int number)
{
    QList<Sdk::Msg> list;
    const qint64 base = 1700000000000 + qint64(number) * kPerPage;
    for (int i = 0; i < kPerPage; ++i) {
        list << Sdk::Msg(QStringLiteral("student-%1").arg(i % 30), QStringLiteral("Student %1").arg(i % 30), 1,
            QStringLiteral("message %1 of page %2, with some words to make it ordinary").arg(i).arg(number), base + i);
    }
    return list;
}

// Argument 0: the stand-in page draws every message; 1: its history function only records the call,
// which leaves the session, the JSON and the channel.
void BM_ChatHistoryIntoPage(benchmark::State &state)
{
    const bool recordOnly = state.range(0) == 1;
    evaluate(recordOnly ? QStringLiteral("window.zuChatHistoryDrawing = window.zuChatHistoryDrawing || window.zuChatHistory;"
                                         "window.zuChatHistory = function () { window.zuRecords.push({ fn: 'zuChatHistory' }); };")
                        : QStringLiteral("if (window.zuChatHistoryDrawing) window.zuChatHistory = window.zuChatHistoryDrawing;"));
    QList<QList<Sdk::Msg>> pages;
    for (int p = 0; p < kPages; ++p)
        pages << page(p);
    const QString requestId = historyRequestId();
    for (auto _ : state) {
        clearPage(state);
        for (const QList<Sdk::Msg> &list : pages) {
            ChatMsgHistory history;
            history.requestId = requestId;
            history.list = list; // full pages: the session asks for the next one each time
            emit MsgSession::getInstance()->groupChatMsgHistory(history);
        }
        waitRecorded(kPages);
    }
    state.SetItemsProcessed(state.iterations() * kPages * kPerPage);
}
BENCHMARK(BM_ChatHistoryIntoPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JsonArraysAndEmptyDelivery(benchmark::State &state)
{
    QList<QList<Sdk::Msg>> pages;
    for (int p = 0; p < kPages; ++p)
        pages << page(p);
    for (auto _ : state) {
        clearPage(state);
        for (const QList<Sdk::Msg> &list : pages) {
            QJsonArray array;
            for (const Sdk::Msg &msg : list) {
                array.append(QJsonObject { { "name", msg.senderName() }, { "type", "1" }, { "id", msg.senderId() },
                    { "message", msg.content() }, { "createTime", double(msg.time()) } });
            }
            benchmark::DoNotOptimize(QJsonDocument(array).toJson(QJsonDocument::Compact));
        }
        emit g_window->session()->deliver(QStringLiteral("zuChatBack"), QString());
        waitRecorded(1);
    }
    state.SetItemsProcessed(state.iterations() * kPages * kPerPage);
}
BENCHMARK(BM_JsonArraysAndEmptyDelivery)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    auto link = std::make_unique<FakeLink>();
    g_link = link.get();
    ZuSdk::setConferaLink(std::move(link));
    SdkSession::initSdk(QStringLiteral("127.0.0.1"), 1);
    LoginSession::getInstance()->joinRoom(QStringLiteral("r1"), QString(), QString());
    ZuChatRoomWidget window;
    g_window = &window;
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString()); // loads the page
    while (!window.session()->isLoaded() || historyRequestId().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waitRecorded(3); // language, user, permission
    return zubench::runWithRatios(
        argc, argv, { { "BM_ChatHistoryIntoPage/0/real_time", "BM_JsonArraysAndEmptyDelivery/real_time" },
                            { "BM_ChatHistoryIntoPage/1/real_time", "BM_JsonArraysAndEmptyDelivery/real_time" } });
}
