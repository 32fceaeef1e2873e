// The updater's two file digests on a 500 MiB file: getFileMd5 (256 KiB reads) and the worker Md5Check
// (1 MiB reads, a progress signal per block), beside QCryptographicHash::addData(QIODevice*) on the same
// file, all in the same run.
#include "benchratio.h"
#include "md5check.h"
#include "updatemain.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

namespace {

// main writes one file of this size and leaves its path and lowercase hex MD5 in the two globals
// below. Each benchmark hashes that file and compares with that digest, so a mismatch shows as an
// error instead of a timing. The product is computed in int before it widens: 524,288,000 fits,
// 2048 MiB would not.
constexpr qint64 kFileBytes = 500 * 1024 * 1024;
QString g_path;
QByteArray g_expected;

void BM_GetFileMd5(benchmark::State &state)
{
    for (auto _ : state) {
        if (UpdateMain::getFileMd5(g_path) != g_expected)
            state.SkipWithError("wrong digest");
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_Md5Check(benchmark::State &state)
{
    QObject owner;
    auto *worker = new Md5Check(&owner);
    worker->setFilePath(g_path);
    worker->setExpectedMd5(QString::fromLatin1(g_expected));
    for (auto _ : state) {
        QEventLoop loop;
        bool result = false;
        // With loop as context, the lambda runs in the loop's thread, so result needs no lock.
        QObject::connect(worker, &Md5Check::checkedFinished, &loop, [&](bool ok) {
            result = ok;
            loop.quit();
        });
        worker->start();
        loop.exec(); // the progress signals are delivered here, as to the updater
        // The worker is reused, while the lambda refers to this iteration's loop and result.
        QObject::disconnect(worker, &Md5Check::checkedFinished, &loop, nullptr);
        if (!result)
            state.SkipWithError("wrong digest");
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_HashAddDataDevice(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(g_path);
        file.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Md5);
        hash.addData(&file);
        if (hash.result().toHex() != g_expected)
            state.SkipWithError("wrong digest");
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

BENCHMARK(BM_GetFileMd5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5Check)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashAddDataDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("big.bin"));
    {
        // The inner scope closes the file, flushing buffered writes before a benchmark opens it by
        // path.
        QFile big(g_path);
        if (!big.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (qint64 at = 0; at < kFileBytes; at += block.size()) {
            // Changes one byte in 64: block 1 gets 1, 65, 129, 193, repeating. The other bytes
            // keep what the allocation held, so the digest must come from this same buffer.
            for (int i = 0; i < block.size(); i += 64)
                block[i] = char((at / block.size() + i) & 0xff);
            big.write(block);
            hash.addData(block);
        }
        g_expected = hash.result().toHex();
    }
    // UseRealTime appends "/real_time" to the registered names, so the pairs carry it too.
    return zubench::runWithRatios(argc, argv,
        { { "BM_GetFileMd5/real_time", "BM_HashAddDataDevice/real_time" },
            { "BM_Md5Check/real_time", "BM_HashAddDataDevice/real_time" } });
}
