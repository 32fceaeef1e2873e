/*
 * Builds the names under which item files are exported, queues the copying, and turns names read
 * on import back into paths inside the folder. A caller stores the text from exportName in the
 * board and passes the same text to exportFile.
 */
#include "zuitemfiles.h"

#include <zuqtconvert.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zuitemfiles {

QString exportName(const QString &md5, const QUuid &uuid, const QString &sourcePath)
{
    static const QRegularExpression kMd5(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    static const QRegularExpression kSuffix(QStringLiteral("^[0-9A-Za-z]+$"));
    QString name = kMd5.match(md5).hasMatch() ? md5 : uuid.toString(QUuid::WithoutBraces);
    // Only the part after the last dot counts: "a.tar.gz" adds ".gz", and a file without a suffix
    // adds nothing.
    const QString suffix = QFileInfo(sourcePath).suffix();
    if (kSuffix.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix;
    return name;
}

void exportFile(const QString &sourcePath, const QString &folder, const QString &name)
{
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo::exists(target))
        return;
    // The lambda holds copies of both paths, so it does not depend on the item or the caller's
    // strings.
    ZuQtConvert::commitQtMainFunc([sourcePath, target] {
        if (!QFile::copy(sourcePath, target))
            qWarning() << "board export: could not copy" << sourcePath << "to" << target;
    });
}

QString importPath(const QString &folder, const QString &text)
{
    // Directories in the text are dropped: "../x/a.svg" becomes "a.svg" in folder, while "x/" has
    // no file name and is refused.
    const QString name = QFileInfo(text).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        qWarning() << "board import: no file name in" << text;
        return QString();
    }
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!joined.startsWith(base + QLatin1Char('/'))) {
        qWarning() << "board import: refused" << text;
        return QString();
    }
    return joined;
}

} // namespace zuitemfiles
