/*
 * Turns transfer records into bytes and back and keeps them on disk. open() fixes the path and
 * picks the role: a reader opens the record itself, while a writer only sets m_writerOpen and
 * leaves m_file closed, so it cannot read until reopened read-only. write() goes through encode()
 * and writeBytes(), which fills a hidden file and renames it over the record. read() fills a copy,
 * has accepted() judge it and only then hands it out. Both directions must name the fields in the
 * same order, since the file holds no names or tags.
 */
#include "cfiletransfercache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString notOpenText()
{
    return QCoreApplication::translate("CFileTransferCache", "File not open!");
}

// Stays in the record's own folder, because a rename can replace a file in one step only within
// one file system: "/a/7.dat" gives "/a/.7.dat.tmp".
QString hiddenTempPath(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp");
}

// Leaves the stream at its default settings, as the read() overloads do; a version or byte order
// changed on one side only would break reading.
template<typename Fill>
QByteArray streamed(Fill fill)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    fill(stream);
    return bytes;
}

QString readText(QDataStream &stream)
{
    QString text;
    stream >> text;
    return text;
}

} // namespace

CFileTransferCache::CFileTransferCache() = default;

CFileTransferCache::~CFileTransferCache()
{
    close();
}

bool CFileTransferCache::open(const QString &path, QIODevice::OpenMode mode)
{
    if (m_path.isEmpty())
        m_path = path;
    if (!m_file)
        m_file = std::make_unique<QFile>(m_path);
    close();
    // ReadWrite contains the WriteOnly bit, so it makes a writer too. A Truncate flag then never
    // reaches the record, because m_file is not opened on that path.
    m_writer = mode & QIODevice::WriteOnly;
    if (!m_writer) {
        if (m_file->open(mode))
            return true;
        m_errorString = m_file->errorString();
        return false;
    }
    // A writer opens nothing yet; it proves here that the folder takes its hidden file.
    QFile probe(hiddenTempPath(m_path));
    // Finds an unwritable folder at open() instead of at the first write, without touching the
    // record.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_errorString = probe.errorString();
        return false;
    }
    probe.close();
    probe.remove();
    m_writerOpen = true;
    return true;
}

void CFileTransferCache::close()
{
    if (m_file && m_file->isOpen())
        m_file->close();
    m_writerOpen = false;
}

bool CFileTransferCache::isOpen() const
{
    return m_writerOpen || (m_file && m_file->isOpen());
}

QString CFileTransferCache::errorString() const
{
    return m_errorString;
}

// filePath comes before fileMd5 here, the reverse of the struct and of the history record;
// read(Download_Info &) relies on this order.
QByteArray CFileTransferCache::encode(const Download_Info &info)
{
    return streamed([&](QDataStream &s) {
        s << info.fileId << info.fileName << info.filePath << info.fileMd5 << info.fileUrl << info.totalSize
          << info.receivedSize << info.blockSize;
    });
}

QByteArray CFileTransferCache::encode(const History_info &info)
{
    return streamed([&](QDataStream &s) {
        s << info.type << info.fileName << info.fileMd5 << info.filePath << info.fileSizeStr << info.fileTime;
    });
}

QByteArray CFileTransferCache::encode(const UPLOAD_INFO &info)
{
    // The UTF-8 texts go through QString to be stored like those of the other records; a bare
    // QByteArray would be written as raw bytes, which readText() would misread.
    return streamed([&](QDataStream &s) {
        s << QString::fromUtf8(info.fileName) << QString::fromUtf8(info.fileMd5) << QString::fromUtf8(info.filePath)
          << QString::fromUtf8(info.uploadId) << QString::fromUtf8(info.fileUrl) << info.totalSize
          << info.uploadedSize << info.blockSize << info.partNumber << info.createTime << info.step
          << QString::fromUtf8(info.folderId);
    });
}

bool CFileTransferCache::writeBytes(const QByteArray &bytes)
{
    if (!m_file || !m_writerOpen) {
        m_errorString = notOpenText();
        return false;
    }
    const QString temp = hiddenTempPath(m_path);
    QFile file(temp);
    // The record is still untouched here, so a failed open, short write or failed flush costs only
    // the hidden file. flush() passes buffered bytes to the system, so that a write error can show
    // before the rename.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        m_errorString = file.errorString();
        file.remove();
        return false;
    }
    file.close();
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses when
    // the target exists.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_errorString = QStringLiteral("cannot replace %1").arg(QFileInfo(m_path).fileName());
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool CFileTransferCache::write(const Download_Info &info)
{
    return writeBytes(encode(info));
}

bool CFileTransferCache::write(const History_info &info)
{
    return writeBytes(encode(info));
}

bool CFileTransferCache::write(const UPLOAD_INFO &info)
{
    return writeBytes(encode(info));
}

bool CFileTransferCache::readable()
{
    if (!m_file || !m_file->isOpen()) {
        m_errorString = notOpenText();
        return false;
    }
    return true;
}

namespace {

// A short, damaged or impossible record gives nothing: resuming from it would corrupt the file.
bool accepted(const QDataStream &stream, bool plausible, const QString &path, QString &error)
{
    // QDataStream keeps its first error status, so one check after the last field covers the whole
    // record.
    if (stream.status() == QDataStream::Ok && plausible)
        return true;
    error = QStringLiteral("Record damaged");
    qWarning().noquote() << "[Error]: record damaged, skipped:" << QFileInfo(path).fileName();
    return false;
}

} // namespace

bool CFileTransferCache::read(Download_Info &info)
{
    if (!readable())
        return false;
    QDataStream s(m_file.get());
    // Starting from the caller's values keeps fields the record does not hold, such as speed, and
    // leaves info unchanged when the record is refused.
    Download_Info r = info;
    r.fileId = readText(s);
    r.fileName = readText(s);
    r.filePath = readText(s);
    r.fileMd5 = readText(s);
    r.fileUrl = readText(s);
    s >> r.totalSize >> r.receivedSize >> r.blockSize;
    // receivedSize may equal totalSize, and both may be 0, but 5 received of 3 is refused.
    const bool plausible = !r.fileId.isEmpty() && r.totalSize >= 0 && r.receivedSize >= 0
                           && r.receivedSize <= r.totalSize && r.blockSize > 0;
    if (!accepted(s, plausible, m_path, m_errorString))
        return false;
    info = r;
    return true;
}

bool CFileTransferCache::read(History_info &info)
{
    if (!readable())
        return false;
    QDataStream s(m_file.get());
    History_info r = info;
    s >> r.type;
    r.fileName = readText(s);
    r.fileMd5 = readText(s);
    r.filePath = readText(s);
    r.fileSizeStr = readText(s);
    r.fileTime = readText(s);
    if (!accepted(s, r.type == 0 || r.type == 1, m_path, m_errorString))
        return false;
    info = r;
    return true;
}

bool CFileTransferCache::read(UPLOAD_INFO &info)
{
    if (!readable())
        return false;
    QDataStream s(m_file.get());
    UPLOAD_INFO r = info;
    r.fileName = readText(s).toUtf8();
    r.fileMd5 = readText(s).toUtf8();
    r.filePath = readText(s).toUtf8();
    r.uploadId = readText(s).toUtf8();
    r.fileUrl = readText(s).toUtf8();
    s >> r.totalSize >> r.uploadedSize >> r.blockSize >> r.partNumber >> r.createTime >> r.step;
    r.folderId = readText(s).toUtf8();
    const bool plausible = r.totalSize >= 0 && r.uploadedSize >= 0 && r.uploadedSize <= r.totalSize
                           && r.blockSize > 0 && r.partNumber >= 1;
    if (!accepted(s, plausible, m_path, m_errorString))
        return false;
    // Not in the file, so it is set here; otherwise the caller's value, true by default, would
    // survive the read.
    r.isNew = false;
    info = r;
    return true;
}
