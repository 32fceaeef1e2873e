// The update service's range chain (1 MiB chunks, each appended and flushed before the next request) on a
// 200 MiB file from a local nginx, beside one plain GET of the same file and a loop of 1 MiB range GETs
// that keeps nothing, all in the same run.
#include "benchratio.h"
#include "memorydir.h"
#include "nginx/nginxpeer.h"
#include "zudownloadtask.h"
#include "zuutility.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr qint64 kFileBytes = 200 * 1024 * 1024;
constexpr int kChainLimitMs = 120000; // generous: one chain takes seconds
NginxPeer *g_nginx = nullptr;

QString fileUrl()
{
    return g_nginx->origin() + QStringLiteral("/big.bin");
}

void waitFor(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
}

void BM_RangeChain(benchmark::State &state)
{
    ZuDownloadTask task { QUrl(g_nginx->origin()) };
    int round = 0;
    for (auto _ : state) {
        UpdateTaskInfo info;
        info.appName = QStringLiteral("Bench");
        info.version = QStringLiteral("1.0.%1").arg(++round);
        info.url = fileUrl() + QStringLiteral("?%1").arg(round); // a new URL each round
        info.totalSize = kFileBytes;
        QEventLoop loop;
        QString finished;
        QObject::connect(&task, &ZuDownloadTask::sigDownloadFinished, &loop,
                         [&](const UpdateTaskInfo &done) { finished = done.filePath; loop.quit(); });
        // The task drops a download that fails without a word, so a bound ends the wait; and a finished
        // file already in the cache is reported inside addTask, before any loop runs.
        QTimer::singleShot(kChainLimitMs, &loop, &QEventLoop::quit);
        task.addTask(info);
        if (finished.isEmpty())
            loop.exec();
        if (finished.isEmpty()) {
            state.SkipWithError("the range chain stopped before the end of the file");
            return;
        }
        state.PauseTiming();
        QFile::remove(finished);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_PlainGet(benchmark::State &state)
{
    for (auto _ : state) {
        QNetworkReply *reply = ZuDownloadTask::networkManager()->get(QNetworkRequest(QUrl(fileUrl())));
        qint64 received = 0;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll().size(); });
        waitFor(reply);
        received += reply->readAll().size();
        reply->deleteLater();
        if (received != kFileBytes)
            state.SkipWithError("short body");
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_RangeLoop(benchmark::State &state)
{
    for (auto _ : state) {
        for (qint64 offset = 0; offset < kFileBytes; offset += ZuDownloadTask::kChunkBytes + 1) {
            QNetworkRequest request { QUrl(fileUrl()) };
            request.setRawHeader("Range", ZuDownloadTask::rangeHeaderValue(offset, kFileBytes).toUtf8());
            QNetworkReply *reply = ZuDownloadTask::networkManager()->get(request);
            waitFor(reply);
            benchmark::DoNotOptimize(reply->readAll());
            reply->deleteLater();
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

BENCHMARK(BM_RangeChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainGet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RangeLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir docRoot(zubench::memoryTempTemplate());
    {
        QFile big(docRoot.filePath(QStringLiteral("big.bin")));
        if (!big.open(QIODevice::WriteOnly) || !big.resize(kFileBytes))
            return 1;
    }
    QDir(ZuUtility::downloadCacheDir()).removeRecursively(); // what a run that was cut short left behind
    NginxPeer nginx;
    if (!nginx.start(docRoot.path()))
        return 1;
    g_nginx = &nginx;
    const int result = zubench::runWithRatios(argc, argv,
        { { "BM_RangeChain/real_time", "BM_PlainGet/real_time" },
          { "BM_RangeChain/real_time", "BM_RangeLoop/real_time" } });
    QDir(ZuUtility::downloadCacheDir()).removeRecursively(); // the chain's cache beside the bench programs
    return result;
}
