// The recorder's stand-in: reads its standard input to the end, appends one JSON line
// {"pid", "argv", "stdin"} to the file named by FAKERECORDER_RECORD, and shows a window titled as the
// recorder's until it is ended.
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <unistd.h>

int main(int argc, char **argv)
{
    QByteArray input;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0)
        input.append(buffer, int(n));
    QJsonArray arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QApplication app(argc, argv);
    QFile record(qEnvironmentVariable("FAKERECORDER_RECORD"));
    if (record.open(QIODevice::Append)) {
        const QJsonObject line { { "pid", qint64(::getpid()) }, { "argv", arguments },
            { "stdin", QString::fromUtf8(input) } };
        record.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        record.close();
    }
    QLabel window(QStringLiteral("recorder"));
    window.setWindowTitle(QStringLiteral("澄岭微课"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
