// 10^6 lines from 4 threads through the main program's log sinks (qDebug -> Qt's message handler ->
// QSpdLog's "multi_sink" -> rotating file), beside the same lines logged straight into a spdlog logger
// with the same sink, pattern and source location, in the same run. Both end with a flush, so the time
// covers the file holding every line.
#include "benchratio.h"
#include "qspdlog.h"

#include <QDebug>
#include <QTemporaryDir>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <thread>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kThreads = 4;

void fromFourThreads(const std::function<void(int)> &line)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&line, t] {
            for (int i = t; i < kLines; i += kThreads)
                line(i);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void Handler_4Threads(benchmark::State &state)
{
    static const bool ready = [] {
        QSpdLog::instance()->init(folder().filePath("handler.log"), QSpdLog::RotatingFile, 0);
        return true;
    }();
    (void)ready;
    for (auto _ : state) {
        fromFourThreads([](int i) { qDebug("bench line %d of the handler", i); });
        QSpdLog::flush();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void DirectSpdlog_4Threads(benchmark::State &state)
{
    static spdlog::logger *logger = [] {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            folder().filePath("direct.log").toStdString(), 10485760, 100, false);
        sink->set_pattern("[%Y%m%d %H:%M:%S.%e][TID %t][ET %o][%s:%# %!]: %v");
        auto *made = new spdlog::logger("direct", sink);
        made->set_level(spdlog::level::trace);
        return made;
    }();
    for (auto _ : state) {
        fromFourThreads([](int i) {
            logger->log(spdlog::source_loc { __FILE__, __LINE__, static_cast<const char *>(__FUNCTION__) },
                spdlog::level::debug, "bench line {} of the handler", i);
        });
        logger->flush();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(Handler_4Threads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(DirectSpdlog_4Threads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    return zubench::runWithRatios(
        argc, argv, { { "Handler_4Threads/iterations:3/real_time", "DirectSpdlog_4Threads/iterations:3/real_time" } });
}
