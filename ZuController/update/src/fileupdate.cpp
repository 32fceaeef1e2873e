// UpdateMain: the file update. The compare tree becomes an add list (files to fetch) and a del list (paths
// to remove); the files are fetched one after the other into the update folder and verified by MD5.
#include "updatemain.h"

#include "filedigest.h"
#include "updatedownloader.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
// Parent path that parseCompareTree plants in a subtree before it descends. Files carry this key
// nowhere else, so its presence is what marks a map as nested.
const QString kKeyDir = QStringLiteral("keyDir");

// A server path stays relative and inside its folder: no root, no drive, no "..", no backslash.
bool isSafeRelativePath(const QString &path)
{
    // A backslash is refused because Windows takes it as a separator, while the split below looks
    // only at '/'. The colon also catches a drive form without a slash, such as "C:x".
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')) || QDir::isAbsolutePath(path))
        return false;
    // Whole segments are compared, so "lib/a..b" passes while "lib/../b" and "./b" are refused.
    const QStringList parts = path.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}
} // namespace

// Walks the tree depth first and appends to both lists, which it does not clear. A folder "bin"
// holding a folder "plugins" with a changed file "a.dll" gives the path "bin/plugins/a.dll".
void UpdateMain::parseCompareTree(const QVariantMap &tree)
{
    const bool nested = tree.contains(kKeyDir);
    const QString keyDir = tree.value(kKeyDir).toString();
    for (auto it = tree.constBegin(); it != tree.constEnd(); ++it) { // QMap: ascending key order
        // In a nested map the planted parent path is visited as well. It is a string, so toMap
        // gives an empty map, action reads 0 and the entry adds nothing.
        const QVariantMap entry = it.value().toMap();
        const QString relative = nested ? keyDir + QLatin1Char('/') + it.key() : it.key();
        const int action = entry.value(QStringLiteral("action")).toInt();
        if (entry.value(QStringLiteral("is_dir")).toInt() != 1) {
            if (action == 2) {
                m_delList.append(QVariantMap { { QStringLiteral("path"), relative } });
            } else if (action == 1 || action == 3) {
                m_addList.append(QVariantMap { { QStringLiteral("url"), m_fileRoot + relative },
                    { QStringLiteral("path"), relative }, { QStringLiteral("md5"), entry.value(QStringLiteral("md5")) },
                    { QStringLiteral("size"), entry.value(QStringLiteral("size")).toLongLong() } });
            }
            continue;
        }
        // A removed folder is listed as one path, without its contents. A folder with another
        // action is not listed itself; only what lies below it counts.
        if (action == 2) {
            m_delList.append(QVariantMap { { QStringLiteral("path"), relative } });
            continue;
        }
        QVariantMap sub = entry.value(QStringLiteral("compare")).toMap();
        sub.insert(kKeyDir, relative);
        parseCompareTree(sub);
    }
}

// Gives the absolute place of a server path in the update folder, or an empty string when the path
// is refused. Callers must test for empty before they use it.
QString UpdateMain::localTarget(const QString &relativePath) const
{
    if (!isSafeRelativePath(relativePath))
        return QString();
    const QString base = QDir(m_updateDir).absolutePath();
    const QString target = QDir::cleanPath(base + QLatin1Char('/') + relativePath);
    // Links already in the folder must not carry a file out of it either.
    QFileInfo folder(QFileInfo(target).absolutePath());
    QString canonicalBase = QFileInfo(base).canonicalFilePath();
    if (canonicalBase.isEmpty())
        canonicalBase = base;
    // The target's folder may not exist yet, and canonicalFilePath is empty for a missing path. So
    // the walk climbs to the nearest ancestor that exists, going no higher than the base.
    QString existing = folder.absoluteFilePath();
    while (!QFileInfo::exists(existing) && existing.size() > base.size())
        existing = QFileInfo(existing).absolutePath();
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // The added slash keeps a sibling out: with the base "/u/update", the folder "/u/update2" does
    // not count as inside.
    if (!canonical.isEmpty() && canonical != canonicalBase && !canonical.startsWith(canonicalBase + QLatin1Char('/')))
        return QString();
    return target;
}

// Does one step per call: starts the file at m_nextIndex and returns, and onDownOneFinished calls
// it again for the next. Once the index passes the end, or with an empty add list, it goes on to
// the final checks.
void UpdateMain::downFiles()
{
    if (m_nextIndex < m_addList.size()) {
        const QVariantMap item = m_addList.at(m_nextIndex).toMap();
        const QString target = localTarget(item.value(QStringLiteral("path")).toString());
        if (target.isEmpty()) {
            qWarning() << "UpdateMain: file path leaves the update folder:" << item.value(QStringLiteral("path"));
            failFileUpdate(false);
            return;
        }
        auto *downloader = new UpdateDownloader(this);
        // Connected before download, which can emit finished before it returns when the target
        // cannot be opened.
        connect(downloader, &UpdateDownloader::downloadProgress, this, &UpdateMain::onDownOneloadProgress);
        connect(downloader, &UpdateDownloader::finished, this, &UpdateMain::onDownOneFinished);
        // The item travels with its downloader, so onDownOneFinished knows which size to count.
        downloader->setProperty("data", item);
        // Must come before download, which hands the cap to the request. A size of 0 or less falls
        // back to the downloader's own maximum.
        downloader->setMaxBytes(item.value(QStringLiteral("size")).toLongLong());
        makeParentDir(target);
        qDebug() << item.value(QStringLiteral("url")) << target;
        downloader->download(item.value(QStringLiteral("url")).toString(), target);
        return;
    }
    // The paths to remove are checked before the update is marked as ready; one bad path fails the
    // whole update.
    for (const QVariant &entry : qAsConst(m_delList)) {
        if (!isSafeRelativePath(entry.toMap().value(QStringLiteral("path")).toString())) {
            qWarning() << "UpdateMain: del path leaves the installation:" << entry;
            failFileUpdate(true);
            return;
        }
    }
    if (checkUpdateFiles()) {
        // The state is set before the signal, because the dialog offers the restart as soon as it
        // hears of success.
        setNeedUpdate(true, true);
        emit downloadFinished(true);
        return;
    }
    failFileUpdate(true);
}

// The signal goes out first, since exec blocks until the user closes the box. The download page
// opens after that, and only if asked for.
void UpdateMain::failFileUpdate(bool openDownloadPage)
{
    emit downloadFinished(false);
    qDebug() << "failed";
    // Over the update dialog that owns this engine, where the user looks; centred on the screen without one.
    QMessageBox box(QMessageBox::Critical, tr("error"),
        tr("The upgrade failed, please go to the official website to download again"), QMessageBox::NoButton,
        qobject_cast<QWidget *>(parent()));
    ZuUIHelper::keepCentredOn(&box);
    box.setObjectName(QStringLiteral("updateFailedBox"));
    styleBox(&box);
    box.addButton(tr("OK"), QMessageBox::AcceptRole);
    box.exec();
    if (openDownloadPage)
        QDesktopServices::openUrl(QUrl(m_host + QStringLiteral("/download.html#download")));
}

void UpdateMain::onDownOneloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal);
    // The total is a tenth larger than the files: 100 MB received of 100 MB is reported as 100 of
    // 110, so the bar stops at 90% while the check is still to come.
    emit downloadPercent(m_finishedBytes + bytesReceived, qint64(m_totalSize + m_totalSize * 0.1));
}

void UpdateMain::onDownOneFinished(QByteArray data, QString error)
{
    Q_UNUSED(data);
    auto *downloader = qobject_cast<UpdateDownloader *>(sender());
    if (!downloader)
        return;
    const QVariantMap item = downloader->property("data").toMap();
    // Deleted later, not at once, because this slot runs inside the downloader's own signal.
    downloader->deleteLater();
    if (!error.isEmpty()) {
        qDebug() << "failed" << error;
        failFileUpdate(false);
        return;
    }
    ++m_nextIndex;
    // Adds the size from the list, not the bytes received, so the progress base matches the listed
    // sizes.
    m_finishedBytes += item.value(QStringLiteral("size")).toLongLong();
    downFiles();
}

// Hashes each fetched file again from disk and stops at the first mismatch.
bool UpdateMain::checkUpdateFiles()
{
    for (const QVariant &entry : qAsConst(m_addList)) {
        const QVariantMap item = entry.toMap();
        const QString path = localTarget(item.value(QStringLiteral("path")).toString());
        bool good = !path.isEmpty() && QFileInfo(path).isFile();
        const QString digest = path.isEmpty() ? QString() : QString::fromLatin1(getFileMd5(path));
        // An unreadable file gives an empty digest, which would equal a missing md5 entry; the
        // isEmpty test rules that out. The comparison is case-sensitive and the digest is lower
        // case.
        good = good && !digest.isEmpty() && digest == item.value(QStringLiteral("md5")).toString();
        qDebug() << "file:" << path << good << digest << item.value(QStringLiteral("md5")).toString();
        if (!good)
            return false;
    }
    return true;
}

namespace {
// A file of 600 KiB is read as 256, 256 and 88 KiB.
constexpr qint64 kDigestBlockBytes = 256 * 1024;
} // namespace

QByteArray UpdateMain::getFileMd5(const QString &path)
{
    // The digest does not depend on the block size; blocks of 4 KiB would cost a read call each.
    const zu::FileDigest digest = zu::md5OfFile(path, kDigestBlockBytes);
    if (!digest.opened) {
        qDebug() << "file open error.";
        return QByteArray();
    }
    if (!digest.complete) {
        qDebug() << "file ended early:" << path;
        return QByteArray(); // counts as a mismatch
    }
    return digest.hex;
}

// Deletes a folder with its contents; a missing folder counts as success. A failure stops at once
// and leaves what was already deleted gone.
bool UpdateMain::removeDir(const QString &path)
{
    QDir top(path);
    if (!top.exists())
        return true;
    QStringList folders { top.absolutePath() };
    // The list grows while it is walked, hence the index: an append could invalidate iterators.
    for (int i = 0; i < folders.size(); ++i) {
        QDir dir(folders.at(i));
        // Links are removed as entries, never followed out of the folder.
        const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System
            | QDir::Readable | QDir::Writable | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink()) {
                folders.append(entry.absoluteFilePath());
            } else if (!QFile::remove(entry.absoluteFilePath())) {
                return false;
            }
        }
    }
    // Parents stand before their children in the list, and rmdir takes only empty folders. So a,
    // a/b, a/b/c is removed from the end: a/b/c, a/b, a.
    for (int i = folders.size() - 1; i >= 0; --i) {
        if (!QDir().rmdir(folders.at(i)))
            return false;
    }
    return true;
}

// A failed mkpath is not reported here; the downloader's open then fails and ends the transfer
// with an error.
void UpdateMain::makeParentDir(const QString &filePath)
{
    const QDir folder = QFileInfo(filePath).absoluteDir();
    if (!folder.exists())
        QDir().mkpath(folder.absolutePath());
}
