// ZuMainController over 25 fixture plug-ins, beside plain Qt plug-in loading of the same files: what a
// program without the layer does on every entry, as Qt's own examples do it (walk the folder, one
// QPluginLoader per file, load, instance).
//
// Every round runs in a child forked from this process, which itself never loads a fixture: a program
// loads its plug-ins once, and libraries piling up round after round would make each load dearer (the
// dynamic linker and the resource lookup walk every loaded library). Cold rounds time the first load in the
// child: loadPlugin's first entry and loadPlugins' cache fill both map the 25 libraries. Warm rounds load
// once, untimed, and then time repeated entries: loadPlugin with everything installed (initContext only)
// against plain loading of libraries already loaded.
#include "benchratio.h"
#include "ctkPluginFrameworkLauncher.h"
#include "pluginjournal.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

#include <chrono>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QStringList kNames = { BENCH_PLUGIN_NAMES };
const QString kJson = QStringLiteral(R"({"role":0})");
constexpr int kRounds = 1; // children per repetition
constexpr int kRepetitions = 101;
constexpr int kWarmEntries = 200; // timed entries per warm child

QString pluginFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins");
}

void plainLoad()
{
    const QDir folder(pluginFolder());
    for (const QString &name : folder.entryList({ QStringLiteral("*.so") }, QDir::Files)) {
        QPluginLoader loader(folder.filePath(name));
        loader.load();
        benchmark::DoNotOptimize(loader.instance());
    }
}

void layerEntry()
{
    ZuMainController::getInstance()->loadPlugin(kNames, kJson);
}

void layerCacheFill()
{
    ZuMainController::getInstance()->loadPlugins(pluginFolder());
}

// Runs setup, then times entries runs of entry, in a forked child; returns the seconds of one entry, or -1.
double timedInChild(const std::function<void()> &setup, const std::function<void()> &entry, int entries)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        setup();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < entries; ++i)
            entry();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / entries;
        const bool sent = ::write(fds[1], &seconds, sizeof seconds) == sizeof seconds;
        ::_exit(sent ? 0 : 1); // no exit handlers: they belong to the parent
    }
    ::close(fds[1]);
    double seconds = -1;
    if (child < 0 || ::read(fds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return seconds;
}

void rounds(benchmark::State &state, const std::function<void()> &setup, const std::function<void()> &entry,
            int entries)
{
    for (auto _ : state) {
        const double seconds = timedInChild(setup, entry, entries);
        if (seconds < 0) {
            state.SkipWithError("the child did not report");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kNames.size());
}

void nothing() {}

void LoadPlugin_FirstEntry(benchmark::State &state) { rounds(state, nothing, layerEntry, 1); }
void LoadPlugins_Cold(benchmark::State &state) { rounds(state, nothing, layerCacheFill, 1); }
void Plain_Cold(benchmark::State &state) { rounds(state, nothing, plainLoad, 1); }
void LoadPlugin_SecondEntry(benchmark::State &state) { rounds(state, layerEntry, layerEntry, kWarmEntries); }
void Plain_Warm(benchmark::State &state) { rounds(state, plainLoad, plainLoad, kWarmEntries); }

} // namespace

// The rounds of all five take turns in a shuffled order (see main), so that a slow spell of the machine
// falls on both sides of a ratio; the median of the repetitions stands for each.
#define ZU_PLUGIN_BENCH(name) \
    BENCHMARK(name)->Iterations(kRounds)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)
ZU_PLUGIN_BENCH(LoadPlugin_FirstEntry);
ZU_PLUGIN_BENCH(LoadPlugins_Cold);
ZU_PLUGIN_BENCH(Plain_Cold);
ZU_PLUGIN_BENCH(LoadPlugin_SecondEntry);
ZU_PLUGIN_BENCH(Plain_Warm);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin"));
    ZuMainController::getInstance()->setContext(ctkPluginFrameworkLauncher::getPluginContext());
    PluginJournal::setEnabled(false);
    if (QDir(pluginFolder()).entryList({ QStringLiteral("*.so") }, QDir::Files).size() != kNames.size()) {
        std::fprintf(stderr, "expected %d fixture plug-ins in %s\n", int(kNames.size()), qPrintable(pluginFolder()));
        return 1;
    }
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave); // an argument of the caller's, later, still wins
    args.push_back(nullptr);
    int count = argc + 1;
    const auto name = [](const char *bench) {
        return std::string(bench) + "/iterations:" + std::to_string(kRounds) + "/repeats:" +
               std::to_string(kRepetitions) + "/manual_time";
    };
    return zubench::runWithRatios(count, args.data(),
                                  { { name("LoadPlugin_FirstEntry"), name("Plain_Cold") },
                                    { name("LoadPlugins_Cold"), name("Plain_Cold") },
                                    { name("LoadPlugin_SecondEntry"), name("Plain_Warm") } });
}
