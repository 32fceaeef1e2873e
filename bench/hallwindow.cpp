// Cost of opening and closing the hall: ZuMainController's joinHall (initHall, the three hall fixture
// plug-ins of bin/bench/wplugins loaded or given their context again, the window sorted, shown and
// painted once with the application style sheet) with three navigation pages, then quitHall; beside a
// plain frameless 1300 x 740 window shown, painted and closed in the same run. Needs an X display.
#include "benchratio.h"
#include "ctkPluginFrameworkLauncher.h"
#include "pluginjournal.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>

namespace {

void showAndPaint(QWidget *window)
{
    QElapsedTimer bound;
    bound.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && bound.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->grab(); // one full paint of the tree
}

void dispose()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void HallWindow_JoinQuit(benchmark::State &state)
{
    ZuMainController *controller = ZuMainController::getInstance();
    ZuHallMainControl *hall = ZuHallMainControl::getInstance(); // installs the style sheet
    const QStringList captions { QStringLiteral("课程"), QStringLiteral("云盘"), QStringLiteral("设置") };
    for (auto _ : state) {
        hall->initHall();
        for (int index = 0; index < 3; ++index) {
            hall->loadPluginWidget(new QLabel(captions.at(index)));
            PluginInfo info;
            info.index = index;
            info.text = captions.at(index);
            info.normalIcon = info.hoverIcon = info.checkedIcon = QStringLiteral(":/ZuUIFramework/menu.svg");
            hall->creatPluginBtn(info);
        }
        controller->joinHall(0);
        showAndPaint(hall->hallMainWidget());
        controller->quitHall();
        dispose();
    }
}

void PlainFrameless_ShowClose(benchmark::State &state)
{
    for (auto _ : state) {
        auto *window = new QWidget;
        window->setWindowFlags(Qt::FramelessWindowHint);
        window->setFixedSize(1300, 740);
        window->show();
        showAndPaint(window);
        window->close();
        window->deleteLater();
        dispose();
    }
}

} // namespace

BENCHMARK(HallWindow_JoinQuit)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFrameless_ShowClose)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")))
        return 1;
    ZuMainController::getInstance()->setContext(ctkPluginFrameworkLauncher::getPluginContext());
    PluginJournal::setEnabled(false);
    return zubench::runWithRatios(argc, argv, { { "HallWindow_JoinQuit", "PlainFrameless_ShowClose" } });
}
