/*
 * Downloads one file in ranges, one request at a time, and keeps a record on disk from which a
 * later run can go on. The path is start, openDataFile, requestNext, onRangeFinished and back to
 * requestNext until the sizes agree, then finishDownload. The data file, m_hash and
 * m_info.receivedSize move together, so the hash covers exactly the bytes counted. m_status
 * decides whether another range is asked for, and m_inFlight stops a second request while one
 * runs. pause lets the running range end; cancel aborts it.
 */
#include "cfiledownloader.h"

#include "ccloudutil.h"
#include "transferprogress_p.h"
#include "transferrecord_p.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <cmath>

namespace {

constexpr qint64 kHashChunk = 1048576;
int g_quietTicks = 0; // shared by all download tasks, GUI thread only

QString failedText()
{
    return QCoreApplication::translate("CFileDownloader", "download failed");
}

QString noFileText()
{
    return QCoreApplication::translate("CFileDownloader", "File does not exist");
}

} // namespace

CFileDownloader::CFileDownloader(QObject *parent)
    : CCloudTransferI(parent)
    , m_file(new QFile(this))
    , m_recordPath(CCloudUtil::getDownloadPath())
    , m_timer(transferprogress::newSampleTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &CFileDownloader::downloadProgress);
}

CFileDownloader::~CFileDownloader()
{
    m_cancelled = true; // the aborted reply's handler must not touch a task being destroyed
    if (m_reply)
        m_reply->abort();
}

QString CFileDownloader::freeFileName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString base = info.baseName();
    const QString suffix = info.completeSuffix();
    // The name is split at the first dot: if a.tar.gz exists, a(1).tar.gz is tried, then
    // a(2).tar.gz, until a name is free.
    for (int n = 1;; ++n) {
        QString name = base + QStringLiteral("(%1)").arg(n);
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        const QString candidate = folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Fills the task but leaves m_taskId alone; requestNext sends that id to the server, so setTaskId
// has to be called before start.
void CFileDownloader::addTask(const CLOUD_FILE &file)
{
    m_info.fileId = file.fileId;
    m_info.totalSize = file.fileSize;
    m_info.fileMd5 = file.fileMd5;
    m_info.fileName = file.fileName;
    m_info.fileUrl = file.fileUrl;
    // filePath is the chosen folder + "/" + the cloud's name; the name is reduced before it is used.
    const QString suffix = QLatin1Char('/') + file.fileName;
    // Cutting off the whole name matters when it contains a slash: /d/a/b.txt with the name
    // a/b.txt gives the folder /d, where the parent path would be /d/a.
    const QString folder = (!file.fileName.isEmpty() && file.filePath.endsWith(suffix))
                               ? file.filePath.left(file.filePath.size() - suffix.size())
                               : QFileInfo(file.filePath).path();
    QString name = CCloudUtil::safeFileName(file.fileName);
    if (name.isEmpty())
        name = CCloudUtil::safeFileName(QFileInfo(file.filePath).fileName());
    m_info.filePath = CCloudUtil::joinInFolder(folder, name);
    m_status = QmlEnum::Task_Waiting;
    m_recordPath = CCloudUtil::joinInFolder(CCloudUtil::getDownloadPath(),
                                            CCloudUtil::safeIdName(file.fileId) + QStringLiteral(".dat"));
}

bool CFileDownloader::addCache(const QString &recordPath)
{
    Download_Info info;
    if (!readTransferRecord(recordPath, "download", &info))
        return false;
    qInfo().noquote() << "Read Download Cache:" << info.fileId << info.totalSize << info.receivedSize
                      << QFileInfo(info.filePath).fileName();
    m_info = info;
    // A missing data file does not make the record invalid: the task is still restored and true
    // returned, but with its error set for the list to show.
    if (!QFileInfo::exists(m_info.filePath)) {
        m_error = true;
        m_errorCode = QmlEnum::Error_File_NoExist;
        m_errorString = noFileText();
    }
    m_status = QmlEnum::Task_Stopping;
    m_taskId = m_info.fileId;
    m_recordPath = recordPath; // the record goes on under the name it was found by
    m_pathChosen = true;
    return true;
}

double CFileDownloader::progress() const
{
    if (m_info.totalSize <= 0)
        return 0.0;
    // Rounded to two decimals, whereas progressStr cuts off: 2 of 3 bytes give 0.67 here and "66"
    // there.
    return std::round(double(m_info.receivedSize) / double(m_info.totalSize) * 100.0) / 100.0;
}

QString CFileDownloader::progressStr() const
{
    if (m_info.totalSize <= 0)
        return QStringLiteral("0");
    return QString::number(m_info.receivedSize * 100 / m_info.totalSize);
}

QString CFileDownloader::progressSize() const
{
    return transferprogress::sizeText(m_info.receivedSize, m_info.totalSize);
}

QString CFileDownloader::rate() const { return transferprogress::rateText(m_info.speed); }

// Opens the data file and makes it agree with receivedSize: bytes past it (written before a kill,
// never recorded) are cut, and a shorter file lowers receivedSize. The MD5 of the kept part is
// taken again so the finished file can be checked.
bool CFileDownloader::openDataFile()
{
    if (m_file->isOpen())
        m_file->close();
    if (m_info.filePath.isEmpty()) {
        m_errorString = noFileText();
        return false;
    }
    m_file->setFileName(m_info.filePath);
    qInfo().noquote() << "fileName:" << QFileInfo(m_info.filePath).fileName() << m_info.totalSize;
    // ReadWrite creates a missing file and keeps the content of an existing one; a new file has
    // size 0, which sets receivedSize back to 0 below.
    if (!m_file->open(QIODevice::ReadWrite)) {
        m_errorString = m_file->errorString();
        return false;
    }
    // With 200 bytes recorded, a file of 300 is cut to 200, while one of 150 lowers receivedSize
    // to 150 and the rest is fetched again.
    if (m_file->size() > m_info.receivedSize)
        m_file->resize(m_info.receivedSize);
    else if (m_file->size() < m_info.receivedSize)
        m_info.receivedSize = m_file->size();
    m_hash.reset();
    m_file->seek(0);
    QByteArray chunk;
    for (qint64 done = 0; done < m_info.receivedSize; done += chunk.size()) {
        chunk = m_file->read(qMin(kHashChunk, m_info.receivedSize - done));
        if (chunk.isEmpty()) {
            m_errorString = m_file->errorString();
            return false;
        }
        m_hash.addData(chunk);
    }
    return m_file->seek(m_info.receivedSize);
}

bool CFileDownloader::start()
{
    m_cancelled = false;
    if (m_inFlight) {
        // The reply of the range already asked for carries on; a second request would double it.
        m_status = QmlEnum::Task_Transfering;
        m_timer->start();
        emit transferUpdate();
        return true;
    }
    // Once a path is chosen it is kept: a second start would find the task's own partial file in
    // the way and move on to a numbered name.
    if (m_status != QmlEnum::Task_Stopping && !m_pathChosen)
        m_info.filePath = freeFileName(m_info.filePath);
    m_pathChosen = true;
    if (!openDataFile()) {
        qWarning().noquote() << "[Error]:" << m_errorString;
        m_error = true;
        m_errorCode = QmlEnum::Error_File_Open;
        emit transferUpdate();
        return false;
    }
    m_error = false;
    m_errorCode = 0;
    // The record exists before any data does, so a kill inside the first range can still resume.
    if (m_info.receivedSize < m_info.totalSize)
        writeRecord();
    // Bytes kept from earlier runs must not count as received now, or the first speed sample would
    // be far too high.
    m_lastSample = m_info.receivedSize;
    m_status = QmlEnum::Task_Transfering;
    emit transferUpdate();
    m_timer->start();
    // Also met when a restored file already holds everything; finishDownload then still checks its
    // MD5.
    if (m_info.receivedSize >= m_info.totalSize)
        finishDownload(); // an empty file needs no request
    else
        requestNext();
    return true;
}

void CFileDownloader::requestNext()
{
    // This is where a pause takes effect: the range that was running is stored, and the chain ends
    // here.
    if (m_status != QmlEnum::Task_Transfering || m_inFlight)
        return;
    qint64 length = m_info.blockSize;
    // The last range is cut to the rest: with blockSize 1000, 2000 of 2500 bytes received gives
    // length 500 and, since Range ends are inclusive, the header bytes=2000-2499.
    if (m_info.receivedSize + m_info.blockSize >= m_info.totalSize)
        length = m_info.totalSize - m_info.receivedSize;
    const qint64 offset = m_info.receivedSize;
    m_inFlight = true;
    QNetworkRequest request = generateRequest(QString(), QString());
    QUrl url(CNetWorkHandle::clientCurHost() + QStringLiteral("/basic/uploader/download"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), m_taskId);
    url.setQuery(query);
    request.setUrl(url);
    request.setRawHeader("Range", QStringLiteral("bytes=%1-%2").arg(offset).arg(offset + length - 1).toLatin1());
    ZuHttpLimit::prepare(request);
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    // A range is read whole at its end: no more than it asked for, and a slow link may take its time as
    // long as the bytes keep coming.
    QNetworkReply *reply = ZuHttpLimit::guard(m_manager->get(request), ZuHttpLimit::download(length));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, offset, length] { onRangeFinished(reply, offset, length); });
}

bool CFileDownloader::rangeMatches(QNetworkReply *reply, const QByteArray &body, qint64 offset, qint64 length) const
{
    // A server that ignores Range answers 200 with the whole file, which must not be written at
    // the offset.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 206)
        return false;
    static const QRegularExpression pattern(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+|\\*)$"));
    const auto match = pattern.match(QString::fromLatin1(reply->rawHeader("Content-Range")).trimmed());
    if (!match.hasMatch())
        return false;
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    // bytes 2000-2499/2500 fits offset 2000 and length 500, as 2499 - 2000 + 1 = 500. The body
    // must have that size too, since the header alone does not prove that everything arrived.
    return first == offset && last - first + 1 == length && body.size() == length;
}

void CFileDownloader::onRangeFinished(QNetworkReply *reply, qint64 offset, qint64 length)
{
    reply->deleteLater(); // the manager stays: it carries the task's one connection
    if (m_reply == reply)
        m_reply = nullptr;
    // cancel and the destructor abort the reply, and abort emits finished before it returns, so
    // this can run in the middle of either.
    if (m_cancelled)
        return;
    m_inFlight = false;
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        failTransfer(QStringLiteral("%1 %2").arg(reply->errorString()).arg(int(reply->error())));
        return;
    }
    if (offset != m_info.receivedSize || !rangeMatches(reply, body, offset, length)) {
        failTransfer(QStringLiteral("range refused: status %1, Content-Range \"%2\", %3 of %4 bytes")
                         .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                         .arg(QString::fromLatin1(reply->rawHeader("Content-Range")))
                         .arg(body.size())
                         .arg(length));
        return;
    }
    if (m_file->write(body) != body.size() || !m_file->flush()) {
        // A partial write is cut away again, so a retry appends at receivedSize and the hash, not
        // yet fed with this body, still fits the file.
        m_file->resize(m_info.receivedSize);
        m_file->seek(m_info.receivedSize);
        failTransfer(m_file->errorString());
        return;
    }
    m_hash.addData(body);
    m_info.receivedSize += length;
    writeRecord(); // after the data is in the file, so the record never runs ahead of it
    // finishDownload does not look at m_status: a task paused during its last range still
    // completes.
    if (m_info.receivedSize != m_info.totalSize)
        requestNext();
    else
        finishDownload();
}

// The file stays open and receivedSize stands, so retry can ask for the same range again. The
// detailed text goes to the log; the task shows the general one.
void CFileDownloader::failTransfer(const QString &logText)
{
    qWarning().noquote() << "[Error]: download" << m_taskId << logText;
    m_error = true;
    m_errorCode = QmlEnum::Error_Trans;
    m_errorString = failedText();
    m_status = QmlEnum::Task_Error;
    emit transferUpdate();
}

void CFileDownloader::finishDownload()
{
    const QString digest = QString::fromLatin1(m_hash.result().toHex());
    // toHex gives lower-case digits, so the expected value is lowered before the comparison. If
    // fileMd5 is not an MD5 text, the comparison is skipped.
    if (CCloudUtil::isMd5Text(m_info.fileMd5) && digest != m_info.fileMd5.toLower()) {
        // Keep nothing of a wrong file: its retry starts again at byte 0.
        m_file->resize(0);
        m_file->seek(0);
        m_hash.reset();
        m_info.receivedSize = 0;
        writeRecord();
        failTransfer(QStringLiteral("md5 %1 differs from %2").arg(digest, m_info.fileMd5));
        return;
    }
    qInfo() << "-----------------FileDownload Finished!-------------------";
    removeRecord();
    m_file->flush();
    // Closed before the copy below and before the final update, whose receivers may want to open
    // or move the file.
    m_file->close();
    m_timer->stop();
    const QString suffix = QFileInfo(m_info.filePath).suffix();
    if (CCloudUtil::isMd5Text(m_info.fileMd5)) {
        const QString cached = CCloudUtil::joinInFolder(CCloudUtil::getFileCachePath(),
                                                        m_info.fileMd5 + QLatin1Char('.') + suffix);
        if (!cached.isEmpty())
            QFile::copy(m_info.filePath, cached); // an existing copy stays
    }
    m_status = QmlEnum::Task_Complete;
    emit transferUpdate();
}

void CFileDownloader::writeRecord()
{
    if (!m_recordPath.isEmpty())
        writeTransferRecord(&m_cache, m_recordPath, m_info);
}

void CFileDownloader::removeRecord() { removeTransferRecord(&m_cache, m_recordPath); }

void CFileDownloader::pause()
{
    // The running request is not aborted, so up to one blockSize may still arrive and is written
    // and recorded as usual.
    m_status = QmlEnum::Task_Pausing;
    transferprogress::holdSamples(m_timer, m_info.receivedSize, &m_lastSample);
    emit transferUpdate();
}

void CFileDownloader::resume()
{
    if (!m_file->isOpen() && !m_inFlight) {
        start(); // never started in this run (a restored task): open the file first
        return;
    }
    // If the range from before the pause is still running, requestNext does nothing and that
    // range's handler continues the chain.
    m_status = QmlEnum::Task_Transfering;
    requestNext();
    m_timer->start();
    emit transferUpdate();
}

void CFileDownloader::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    m_inFlight = false;
    m_timer->stop();
    if (m_file->isOpen())
        m_file->close();
    removeRecord();
    if (m_pathChosen && !m_info.filePath.isEmpty())
        QFile::remove(m_info.filePath); // only a file this task made or continued
    m_status = QmlEnum::Task_Delete;
    emit transferUpdate();
}

void CFileDownloader::retry()
{
    m_error = false;
    // m_errorCode outlives m_error here and picks the way back. A missing file is just looked for
    // again, without starting the transfer.
    switch (m_errorCode) {
    case QmlEnum::Error_File_NoExist:
        if (!QFileInfo::exists(m_info.filePath)) {
            m_error = true;
            m_errorString = noFileText();
        }
        break;
    case QmlEnum::Error_File_Open:
        start();
        break;
    case QmlEnum::Error_Trans:
        if (!m_file->isOpen()) {
            start();
        } else {
            // The open file and m_hash still match receivedSize, so the transfer goes on without
            // hashing the file again; after an MD5 mismatch that is from byte 0.
            m_status = QmlEnum::Task_Transfering;
            m_timer->start();
            requestNext();
        }
        break;
    default:
        break;
    }
    emit transferUpdate();
}

void CFileDownloader::downloadProgress()
{
    if (transferprogress::sample(
            m_info.receivedSize, m_info.totalSize, &m_lastSample, &m_info.speed, &m_info.remainingTime, &g_quietTicks))
        emit transferUpdate();
}
