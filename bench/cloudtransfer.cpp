// A 200 MiB file through the download task (1 MiB ranges, record after each, MD5 check) beside one
// plain GET of the same file from the same cloud API stand-in, in the same run. The task's counter
// "connections" is the number of TCP connections the stand-in saw per transfer (goal 1).
#include "benchratio.h"
#include "cfiledownloader.h"
#include "httppeerprocess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTemporaryDir>

namespace {

// 209715200 bytes, which makes 200 ranges of 1 MiB each.
constexpr qint64 kSize = 200 * 1048576;
// This pointer and the next refer to locals of main, which outlive the benchmark run.
HttpPeerProcess *g_peer = nullptr;
QTemporaryDir *g_dir = nullptr;
QString g_md5;
// Never reset, so every pass writes to a new file name and cannot meet a file from an earlier
// pass.
int g_round = 0;

const QString kPath = QStringLiteral("/gateway/basic/uploader/download?id=1");

void Transfer_DownloadTask(benchmark::State &state)
{
    const int requestsBefore = g_peer->requests(kPath).size();
    int transfers = 0;
    for (auto _ : state) {
        CLOUD_FILE file;
        file.fileId = QStringLiteral("1");
        file.fileName = QStringLiteral("big%1.bin").arg(++g_round);
        file.fileSize = kSize;
        file.fileMd5 = g_md5;
        file.filePath = g_dir->path() + QLatin1Char('/') + file.fileName;
        CFileDownloader task;
        task.setTaskId(file.fileId);
        task.addTask(file);
        QEventLoop loop;
        // The loop is the context object and is destroyed before the task, which ends the
        // connection. A signal sent while the task is torn down cannot reach the captured loop.
        QObject::connect(&task, &CCloudTransferI::transferUpdate, &loop, [&] {
            if (task.status() == QmlEnum::Task_Complete || task.status() == QmlEnum::Task_Error)
                loop.quit();
        });
        task.start();
        // A task may already be complete when start() returns. Its quit() would then have come
        // before exec() and had no effect, and the loop would wait for a signal that never comes.
        if (task.status() != QmlEnum::Task_Complete)
            loop.exec();
        // This marks the run as failed but does not leave the pass: the file is still removed and
        // the transfer still counted.
        if (task.status() != QmlEnum::Task_Complete)
            state.SkipWithError("download failed");
        QFile::remove(file.filePath);
        ++transfers;
    }
    g_peer->waitForRequests(kPath, requestsBefore + transfers * 200);
    QSet<int> connections;
    for (const QJsonObject &request : g_peer->requests(kPath).mid(requestsBefore))
        connections.insert(request.value(QStringLiteral("connection")).toInt());
    // Distinct connection numbers divided by transfers: three transfers over three connections
    // give 1.0.
    state.counters["connections"] = transfers ? double(connections.size()) / transfers : 0.0;
}

// The least a download does: one GET of the whole file, written to disk as it arrives.
void Baseline_PlainGet(benchmark::State &state)
{
    // Shared by all passes, so a later GET can reuse a connection kept alive from an earlier one.
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QFile out(g_dir->path() + QStringLiteral("/plain.bin"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://%1%2").arg(g_peer->origin(), kPath))));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { out.write(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Picks up bytes still unread when finished ended the loop; the size check below would
        // otherwise miss them.
        out.write(reply->readAll());
        if (reply->error() != QNetworkReply::NoError || out.size() != kSize)
            state.SkipWithError("plain GET failed");
        reply->deleteLater();
        out.close();
        out.remove();
    }
}

} // namespace

// The fixed iteration count becomes part of the name, "/iterations:3/real_time", which the pair in
// main has to match.
BENCHMARK(Transfer_DownloadTask)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Baseline_PlainGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Points the user data directory into the temporary one, so whatever is stored there during
    // the run goes away with it.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    g_dir = &home;
    HttpPeerProcess peer(QStringLiteral(CLOUDAPI_SCRIPT));
    if (!peer.start())
        return 1;
    g_peer = &peer;
    // The port is known only once the peer has started. The base ends in /gateway, the same prefix
    // kPath carries for the plain GETs.
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(peer.origin()), QString());
    QJsonObject file { { QStringLiteral("fileId"), QStringLiteral("1") }, { QStringLiteral("totalSize"), double(kSize) },
                       { QStringLiteral("contentSeed"), 1 } };
    if (!peer.command({ { QStringLiteral("cmd"), QStringLiteral("seed") }, { QStringLiteral("files"), QJsonArray { file } } }))
        return 1;
    // The stand-in's bytes, read once through a plain GET, give the MD5 the task checks.
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://%1%2").arg(peer.origin(), kPath))));
        QCryptographicHash hash(QCryptographicHash::Md5);
        QEventLoop loop;
        // Hashes the body piece by piece as it arrives, so the 200 MiB are never held in memory as
        // a whole.
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { hash.addData(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        hash.addData(reply->readAll());
        g_md5 = QString::fromLatin1(hash.result().toHex());
        // Deleted directly, as no event loop is running any more to carry out a deleteLater, and
        // before its manager goes out of scope.
        delete reply;
    }
    return zubench::runWithRatios(argc, argv, { { "Transfer_DownloadTask/iterations:3/real_time",
                                                  "Baseline_PlainGet/iterations:3/real_time" } });
}
