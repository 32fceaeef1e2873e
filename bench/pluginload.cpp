// ZuMainController::loadPlugin over 25 fixture plug-ins (first entry: install, start, initInterface,
// initContext; second entry: initContext only) and loadPlugins, beside plain QPluginLoader::load + instance
// of the same files. The layer never unloads a library, so after the first pass every figure is for
// mapped libraries; between passes only the root objects are deleted, on both sides, untimed.
#include "benchratio.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "pluginjournal.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

#include <memory>
#include <vector>

namespace {

const QStringList kNames = { BENCH_PLUGIN_NAMES };
const QString kJson = QStringLiteral(R"({"role":0})");

QString pluginFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins");
}

QStringList pluginFiles()
{
    QStringList files;
    for (const QString &name : QDir(pluginFolder()).entryList({ QStringLiteral("*.so") }, QDir::Files))
        files.append(pluginFolder() + QLatin1Char('/') + name);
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

void deleteRoots(const QStringList &files)
{
    for (const QString &file : files)
        delete QPluginLoader(file).instance();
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

void QPluginLoader_FirstEntry(benchmark::State &state)
{
    uninstallAll();
    const QStringList files = pluginFiles();
    for (auto _ : state) {
        state.PauseTiming();
        deleteRoots(files);
        state.ResumeTiming();
        for (const QString &file : files) {
            QPluginLoader loader(file);
            loader.load();
            benchmark::DoNotOptimize(loader.instance());
        }
    }
    deleteRoots(files);
    state.SetItemsProcessed(state.iterations() * files.size());
}

void QPluginLoader_SecondEntry(benchmark::State &state)
{
    const QStringList files = pluginFiles();
    for (auto _ : state) {
        for (const QString &file : files) {
            QPluginLoader loader(file);
            loader.load();
            benchmark::DoNotOptimize(loader.instance());
        }
    }
    deleteRoots(files);
    state.SetItemsProcessed(state.iterations() * files.size());
}

} // namespace

BENCHMARK(LoadPlugin_FirstEntry);
BENCHMARK(LoadPlugin_SecondEntry);
BENCHMARK(LoadPlugins_CacheFill);
BENCHMARK(QPluginLoader_FirstEntry);
BENCHMARK(QPluginLoader_SecondEntry);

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
                                    { "LoadPlugins_CacheFill", "QPluginLoader_FirstEntry" } });
}
