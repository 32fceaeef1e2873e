#include "zudownloadtask.h"

#include "zuutility.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

// A range asks for at most kChunkBytes + 1 bytes (its end is included). A server that ignores Range may
// send the whole package the offer sized, and no more; a larger reply, or one held for a minute, ends the
// request as a network failure and the partial file is kept.
ZuHttpLimit::Limits chunkLimits(qint64 totalSize)
{
    return { qMax<qint64>(ZuDownloadTask::kChunkBytes + 1, totalSize), 60000 };
}

} // namespace

ZuDownloadTask::ZuDownloadTask(const QUrl &allowedHost, QObject *parent)
    : QObject(parent)
    , m_allowedHost(allowedHost)
{
    qRegisterMetaType<TaskInfo>("ZuUpdateDownloadTaskInfo");
}

ZuDownloadTask::~ZuDownloadTask() = default;

QNetworkAccessManager *ZuDownloadTask::networkManager()
{
    static QNetworkAccessManager *manager = [] {
        auto *created = new QNetworkAccessManager(QCoreApplication::instance());
        return created;
    }();
    return manager;
}

QString ZuDownloadTask::rangeHeaderValue(qint64 size, qint64 totalSize)
{
    const qint64 end = size + kChunkBytes <= totalSize ? size + kChunkBytes : totalSize;
    return QStringLiteral("bytes=%1-%2").arg(size).arg(end);
}

bool ZuDownloadTask::isAcceptable(const TaskInfo &info) const
{
    // The names become cache file names; the URL decides what a privileged installer is.
    if (!ZuUtility::isSafeName(info.appName) || !ZuUtility::isSafeName(info.version)
        || info.version.contains(QLatin1Char('_'))) {
        qWarning() << "ZuDownloadTask: unsafe appName or version dropped:" << info.appName << info.version;
        return false;
    }
    const QUrl url(info.url, QUrl::TolerantMode);
    if (url.scheme() != m_allowedHost.scheme() || url.host() != m_allowedHost.host()
        || url.port(-1) != m_allowedHost.port(-1)) {
        qWarning() << "ZuDownloadTask: url outside the configured host dropped:" << url.toDisplayString();
        return false;
    }
    return true;
}

void ZuDownloadTask::addTask(const TaskInfo &info)
{
    if (info.url.isEmpty() || info.url == m_current.url)
        return;
    for (const TaskInfo &queued : qAsConst(m_queue)) {
        if (queued.url == info.url)
            return;
    }
    if (!isAcceptable(info))
        return;
    m_queue.append(info);
    next();
}

void ZuDownloadTask::next()
{
    if (!m_current.url.isEmpty() || m_queue.isEmpty())
        return;
    m_current = m_queue.takeFirst();
    const QDir cache(ZuUtility::downloadCacheDir());
    const QFileInfoList files = cache.entryInfoList(QDir::Files);
    // Other versions of this application only: the whole name decides, so no other product whose name
    // merely contains this one loses its download.
    for (const QFileInfo &file : files) {
        QString appName;
        QString version;
        if (ZuUtility::cachedInstallerName(file.fileName(), &appName, &version)
            && appName.compare(m_current.appName, Qt::CaseInsensitive) == 0 && version != m_current.version) {
            qDebug() << "ZuDownloadTask::next remove" << file.absoluteFilePath() << m_current.appName
                     << m_current.version;
            QFile::remove(file.absoluteFilePath());
        }
    }
    const QString stem = cache.absoluteFilePath(QStringLiteral("Silent_%1_%2").arg(m_current.appName, m_current.version));
    m_dataPath = stem + QStringLiteral(".data");
    m_exePath = stem + QStringLiteral(".exe");
    if (QFile::exists(m_exePath)) {
        finishDownload();
        m_current = TaskInfo();
        next();
        return;
    }
    m_file = new QFile(m_dataPath, this);
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Append)) {
        dropCurrent();
        return;
    }
    startRequest();
}

void ZuDownloadTask::startRequest()
{
    QNetworkRequest request(QUrl(m_current.url, QUrl::TolerantMode));
    request.setRawHeader("device_type", "client");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Range", rangeHeaderValue(m_file->size(), m_current.totalSize).toUtf8());
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(networkManager()->get(request), chunkLimits(m_current.totalSize));
    connect(reply, &QNetworkReply::finished, this, &ZuDownloadTask::slotDownloadRequestFinished);
}

void ZuDownloadTask::dropCurrent()
{
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    m_current = TaskInfo();
    next();
}

void ZuDownloadTask::slotDownloadRequestFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        dropCurrent(); // the partial file stays: a later request resumes it
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (body.isEmpty()) {
        dropCurrent();
        return;
    }
    static const QRegularExpression contentRange(QStringLiteral("^bytes (\\d+)-"));
    const QRegularExpressionMatch range = contentRange.match(QString::fromLatin1(reply->rawHeader("Content-Range")));
    const qint64 size = m_file->size();
    if (status == 206 && range.hasMatch() && range.captured(1).toLongLong() == size) {
        m_file->write(body);
    } else if (status == 200 && body.size() == m_current.totalSize) {
        // A server that ignores Range sent the whole installer: it replaces what we had.
        m_file->resize(0);
        m_file->write(body);
    } else {
        // Anything else would corrupt the file; starting over would loop against such a server.
        qWarning() << "ZuDownloadTask: unexpected reply" << status << reply->rawHeader("Content-Range") << "at" << size;
        m_file->resize(0);
        dropCurrent();
        return;
    }
    m_file->flush();
    if (m_file->size() < m_current.totalSize) {
        startRequest();
        return;
    }
    if (m_file->size() > m_current.totalSize) {
        m_file->resize(0);
        dropCurrent();
        return;
    }
    m_file->close();
    delete m_file;
    m_file = nullptr;
    finishDownload();
    m_current = TaskInfo();
    next();
}

void ZuDownloadTask::finishDownload()
{
    if (!QFile::exists(m_exePath)) {
        if (!QFile::exists(m_dataPath) || !QFile::rename(m_dataPath, m_exePath))
            return;
    }
    m_current.filePath = m_exePath;
    emit sigDownloadFinished(m_current);
}
