// Reads an update.ini as the update program would: its own QSettings, no updater code. Prints
// {"add": [...], "del": [...], "need": n, "move": b, "back": b, "updateDir": s} as one JSON line.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("update"));
    QJsonObject out;
    out.insert(QStringLiteral("add"), QJsonArray::fromVariantList(settings.value(QStringLiteral("add")).toList()));
    out.insert(QStringLiteral("del"), QJsonArray::fromVariantList(settings.value(QStringLiteral("del")).toList()));
    out.insert(QStringLiteral("need"), settings.value(QStringLiteral("need")).toInt());
    out.insert(QStringLiteral("move"), settings.value(QStringLiteral("move")).toBool());
    out.insert(QStringLiteral("back"), settings.value(QStringLiteral("back")).toBool());
    out.insert(QStringLiteral("updateDir"), settings.value(QStringLiteral("updateDir")).toString());
    QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << '\n';
    return 0;
}
