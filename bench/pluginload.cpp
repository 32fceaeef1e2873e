// ZuMainController over 25 fixture plug-ins, beside plain QPluginLoader::load + instance of the same files.
// Cold: loadPlugins (the cache fill at start-up) on fresh copies of the files, so every round maps 25 new
// libraries, against plain loaders on other fresh copies. Warm: the layer never unloads a library and keeps
// its loader, so an entry after an uninstall (first entry) or with everything installed (second entry:
// initContext only) is set against plain loaders kept alive the same way; between rounds only the root
// objects are deleted, on both sides, untimed.
#include "benchratio.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "pluginjournal.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QStringList kNames = { BENCH_PLUGIN_NAMES };
const QString kJson = QStringLiteral(R"({"role":0})");
constexpr int kColdRounds = 6; // each round copies 25 libraries per side (about 16 MiB)

QTemporaryDir *coldRoot()
{
    static QTemporaryDir dir;
    return &dir;
}

// A fresh copy of every fixture, so that loading it maps a library this process has not seen.
QString freshCopies(const QString &side)
{
    static int round = 0; // across repetitions too: a folder loaded before would load nothing new
    const QString folder = coldRoot()->filePath(side + QString::number(round++));
    QDir().mkpath(folder);
    for (const QString &name : QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins"))
                                   .entryList({ QStringLiteral("*.so") }, QDir::Files)) {
        const QString copy = folder + QLatin1Char('/') + name;
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins/") + name, copy);
        // Written back now, untimed: otherwise the kernel writes the copies back while the next timed
        // round runs, on one side or the other.
        QFile written(copy);
        if (written.open(QIODevice::ReadOnly))
            ::fsync(written.handle());
    }
    return folder;
}

QString pluginFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins");
}

QStringList pluginFiles(const QString &folder = pluginFolder())
{
    QStringList files;
    for (const QString &name : QDir(folder).entryList({ QStringLiteral("*.so") }, QDir::Files))
        files.append(folder + QLatin1Char('/') + name);
    return files;
}

void uninstallAll()
{
    ctkPluginContext *context = ctkPluginFrameworkLauncher::getPluginContext();
    for (const ctkServiceReference &reference : context->getServiceReferences(QStringLiteral(ZuCoreInterface_iid))) {
        ZuMainController::getInstance()->removeCoreInterface(qobject_cast<ZuCoreInterface *>(context->getService(reference)));
        if (const QSharedPointer<ctkPlugin> plugin = reference.getPlugin())
            plugin->uninstall();
    }
}

void LoadPlugin_FirstEntry(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        uninstallAll();
        state.ResumeTiming();
        ZuMainController::getInstance()->loadPlugin(kNames, kJson);
    }
    state.SetItemsProcessed(state.iterations() * kNames.size());
}

void LoadPlugin_SecondEntry(benchmark::State &state)
{
    uninstallAll();
    ZuMainController::getInstance()->loadPlugin(kNames, kJson);
    for (auto _ : state)
        ZuMainController::getInstance()->loadPlugin(kNames, kJson);
    state.SetItemsProcessed(state.iterations() * kNames.size());
}

void LoadPlugins_CacheFill(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        uninstallAll();
        state.ResumeTiming();
        ZuMainController::getInstance()->loadPlugins(pluginFolder());
    }
    state.SetItemsProcessed(state.iterations() * kNames.size());
}

// Plain loaders kept alive, as the layer keeps its own.
std::vector<std::unique_ptr<QPluginLoader>> keptLoaders()
{
    std::vector<std::unique_ptr<QPluginLoader>> loaders;
    for (const QString &file : pluginFiles())
        loaders.push_back(std::make_unique<QPluginLoader>(file));
    return loaders;
}

void QPluginLoader_FirstEntry(benchmark::State &state)
{
    uninstallAll();
    const auto loaders = keptLoaders();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto &loader : loaders)
            delete loader->instance();
        state.ResumeTiming();
        for (const auto &loader : loaders) {
            loader->load();
            benchmark::DoNotOptimize(loader->instance());
        }
    }
    for (const auto &loader : loaders)
        delete loader->instance();
    state.SetItemsProcessed(state.iterations() * loaders.size());
}

void QPluginLoader_SecondEntry(benchmark::State &state)
{
    const auto loaders = keptLoaders();
    for (auto _ : state) {
        for (const auto &loader : loaders) {
            loader->load();
            benchmark::DoNotOptimize(loader->instance());
        }
    }
    for (const auto &loader : loaders)
        delete loader->instance();
    state.SetItemsProcessed(state.iterations() * loaders.size());
}

void LoadPlugins_Cold(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        uninstallAll(); // each round starts like a program start: nothing installed (libraries stay mapped)
        const QString folder = freshCopies(QStringLiteral("layer"));
        state.ResumeTiming();
        ZuMainController::getInstance()->loadPlugins(folder);
    }
    uninstallAll();
    state.SetItemsProcessed(state.iterations() * kNames.size());
}

void QPluginLoader_Cold(benchmark::State &state)
{
    std::vector<std::unique_ptr<QPluginLoader>> loaders;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList files = pluginFiles(freshCopies(QStringLiteral("plain")));
        state.ResumeTiming();
        for (const QString &file : files) {
            loaders.push_back(std::make_unique<QPluginLoader>(file));
            loaders.back()->load();
            benchmark::DoNotOptimize(loaders.back()->instance());
        }
    }
    for (const auto &loader : loaders)
        delete loader->instance();
    state.SetItemsProcessed(state.iterations() * kNames.size());
}

} // namespace

BENCHMARK(LoadPlugin_FirstEntry);
BENCHMARK(LoadPlugin_SecondEntry);
BENCHMARK(LoadPlugins_CacheFill);
BENCHMARK(QPluginLoader_FirstEntry);
BENCHMARK(QPluginLoader_SecondEntry);
BENCHMARK(LoadPlugins_Cold)->Iterations(kColdRounds);
BENCHMARK(QPluginLoader_Cold)->Iterations(kColdRounds);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin"));
    ZuMainController::getInstance()->setContext(ctkPluginFrameworkLauncher::getPluginContext());
    PluginJournal::setEnabled(false);
    if (pluginFiles().size() != kNames.size()) {
        std::fprintf(stderr, "expected %d fixture plug-ins in %s\n", int(kNames.size()), qPrintable(pluginFolder()));
        return 1;
    }
    return zubench::runWithRatios(argc, argv,
                                  { { "LoadPlugin_FirstEntry", "QPluginLoader_FirstEntry" },
                                    { "LoadPlugin_SecondEntry", "QPluginLoader_SecondEntry" },
                                    { "LoadPlugins_CacheFill", "QPluginLoader_FirstEntry" },
                                    { "LoadPlugins_Cold/iterations:6", "QPluginLoader_Cold/iterations:6" } });
}
