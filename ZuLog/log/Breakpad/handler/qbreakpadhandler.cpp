#include "qbreakpadhandler.h"

#include "crashdumper.h"
#include "qbreakpadhttpuploader.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cstring>

#include <unistd.h>

namespace {

void writeStandardError(const char *text)
{
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

} // namespace

QBreakpadHandler::QBreakpadHandler() = default;

QBreakpadHandler::~QBreakpadHandler() = default;

QBreakpadHandler *QBreakpadHandler::instance()
{
    static QBreakpadHandler *const handler = new QBreakpadHandler;
    return handler;
}

void QBreakpadHandler::setDumpPath(const QString &path, DumpCallback callback, void *user)
{
    QString folder = path;
    if (QDir::isRelativePath(folder))
        folder = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QLatin1Char('/') + folder); // the user's folder: the program folder is only read
    QDir().mkpath(folder);
    if (!QDir(folder).exists()) {
        qDebug("Failed to set dump path which not exists: %s", folder.toLocal8Bit().constData());
        return;
    }
    m_dumpPath = folder;
    m_callback = callback;
    m_user = user;
    m_nextDumpFile
        = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".dmp");
    zucrash::armCrashDumper(QFile::encodeName(m_nextDumpFile).constData(), &QBreakpadHandler::onDumpDone, this);
}

// At crash time: the message goes straight to standard error (the log writer's lock and allocator may be
// held by the crashed thread), then the callback. The dumper ends the process afterwards.
void QBreakpadHandler::onDumpDone(const char *dumpPath, bool written, void *context)
{
    auto *self = static_cast<QBreakpadHandler *>(context);
    writeStandardError(written ? "Succeed to write minidump" : "Failed to write minidump");
    writeStandardError(", dump path: ");
    writeStandardError(dumpPath);
    writeStandardError("\n");
    if (written && self->m_callback)
        self->m_callback(self->m_nextDumpFile, self->m_user);
}

void QBreakpadHandler::sendDumps()
{
    if (m_dumpPath.isEmpty())
        return;
    const QStringList dumps
        = QDir(m_dumpPath).entryList({ QStringLiteral("*.dmp") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &fileName : dumps) {
        qDebug().noquote() << "Sending" << fileName;
        auto *uploader = new QBreakpadHttpUploader(m_uploadUrl);
        connect(uploader, &QBreakpadHttpUploader::finished, uploader, &QObject::deleteLater);
        uploader->uploadDump(m_dumpPath + QLatin1Char('/') + fileName);
        if (!uploader->isUploading())
            delete uploader; // the dump could not be opened: nothing was sent
    }
}
