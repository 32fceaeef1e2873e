#pragma once
// The test hosts' command input: standard input is read on a thread of its own and each non-empty line
// runs on the GUI thread, in order; the end of the input quits the application.
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include <iostream>
#include <string>
#include <thread>

template<class Run>
void readStdinLines(QCoreApplication &app, Run run)
{
    std::thread([&app, run] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty())
                QMetaObject::invokeMethod(
                    &app, [run, text = QByteArray::fromStdString(line)] { run(text); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }).detach();
}
