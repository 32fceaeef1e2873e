// Reads a saved-account file as another Qt program on the machine would: QSettings' INI form, every key
// of [config] as a list, printed as one compact JSON object on standard output.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("config"));
    QJsonObject out;
    for (const QString &key : settings.childKeys())
        out.insert(key, QJsonArray::fromStringList(settings.value(key).toStringList()));
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    return settings.status() == QSettings::NoError ? 0 : 1;
}
