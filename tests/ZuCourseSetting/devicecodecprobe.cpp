// Reads one key of an INI file with plain QSettings and undoes the device identity form on its own
// (hex, then Base64), printing the uuid: the check that another program reads what the codec wrote.
#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    const QVariant stored = settings.value(QString::fromLocal8Bit(argv[2]));
    if (stored.type() != QVariant::ByteArray)
        return 3; // the key must hold a byte array
    const QByteArray hex = stored.toByteArray();
    if (hex != hex.toLower())
        return 4;
    QTextStream(stdout) << QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromHex(hex))) << '\n';
    return 0;
}
