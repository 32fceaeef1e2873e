// Child of tst_qspdlog: "spdlogprobe <file> <flags> <level> <mode>". Logs through the main program's sinks:
// mode "threads" writes 4 x 1000 numbered lines from 4 threads and ends normally (flushing first);
// mode "fatal" writes one line of each kind and dies of a fatal message without any flush of its own.
#include "qspdlog.h"

#include <QCoreApplication>
#include <QDebug>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    QSpdLog::instance()->init(QString::fromLocal8Bit(argv[1]), atoi(argv[2]), atoi(argv[3]));
    const QByteArray mode = argv[4];
    if (mode == "threads") {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < 1000; ++i)
                    qDebug().noquote() << QStringLiteral("thread %1 line %2").arg(t).arg(i);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QSpdLog::flush();
        return 0;
    }
    qDebug() << "a debug line";
    qInfo() << "an info line";
    qWarning() << "a warning line";
    qCritical() << "a critical line";
    qFatal("the fatal line");
}
