#pragma once
// Shared by the PDF window tests: fixture paths, MuPDF's own tool as the independent render, the
// standard-library PNG reader as the independent check of written pictures, and private data folders.

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace pdftest {

inline QString fixture(const QString &name) { return QStringLiteral(PDF_FIXTURES "/") + name; }

// Application data and configuration go into a folder of the test's own.
inline void useOwnDataFolders(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
}

inline QString picturesBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/pdfPages");
}

// mutool draw of one 1-based page at 144 dpi into out.
inline bool mutoolRender(const QString &pdf, int page, const QString &out)
{
    QProcess p;
    p.start(QStringLiteral(MUTOOL),
        { QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("144"),
            QStringLiteral("-o"), out, pdf, QString::number(page) });
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && QFile::exists(out);
}

// "identical", "psnr <dB>", "size ..." or "error ..." from the independent reader; an area when given.
inline QString comparePng(const QString &a, const QString &b, const QRect &area = QRect())
{
    QStringList args { QStringLiteral(COMPAREPNG_SCRIPT), a, b };
    if (area.isValid())
        args << QString::number(area.x()) << QString::number(area.y()) << QString::number(area.width())
             << QString::number(area.height());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(240000))
        return QStringLiteral("error: time-out");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Same picture pixel for pixel, or close enough (PSNR above minDb).
inline bool samePicture(const QString &verdict, double minDb)
{
    if (verdict == QLatin1String("identical"))
        return true;
    if (!verdict.startsWith(QLatin1String("psnr ")))
        return false;
    return verdict.mid(5).toDouble() > minDb;
}

} // namespace pdftest
