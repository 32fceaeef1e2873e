// Runs UpdateMain::runUpdate from the update.ini of a folder, as the dialogs' install buttons do, in a
// process of its own because a package start ends the process. Prints the text of any message box it
// closes; exit code 3 means the program kept running after runUpdate.
#include "updatemain.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QTextStream(stdout) << "box: " << box->windowTitle() << '|' << box->text() << '\n';
            box->accept();
        }
    });
    closer.start(20);
    UpdateMain updater(nullptr);
    updater.initSettings(QString::fromLocal8Bit(argv[1]));
    updater.readUpdateState();
    updater.runUpdate();
    QTextStream(stdout) << "kept running\n";
    return 3;
}
