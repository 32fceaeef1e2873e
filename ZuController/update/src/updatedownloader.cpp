#include "updatedownloader.h"

#include "zuhttplimit.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace {
constexpr int kPieceBytes = 256 * 1024;

// Errors of the connection itself (below 100), but not the abort of `stop`: the server's answer so far
// was good, so the bytes in the file are worth keeping.
bool isTransportError(QNetworkReply::NetworkError code)
{
    return code > QNetworkReply::NoError && code < QNetworkReply::ProxyConnectionRefusedError
        && code != QNetworkReply::OperationCanceledError;
}

// A stalled server is a broken connection too: what came before it is kept for a resume.
bool isResumable(QNetworkReply *reply, QNetworkReply::NetworkError code)
{
    return isTransportError(code) || ZuHttpLimit::breachOf(reply) == ZuHttpLimit::Breach::Stalled;
}
} // namespace

UpdateDownloader::UpdateDownloader(QObject *parent)
    : QObject(parent)
{
}

UpdateDownloader::~UpdateDownloader()
{
    if (m_reply)
        release(m_reply);
    closeFile();
}

void UpdateDownloader::setMaxBytes(qint64 maxBytes)
{
    m_maxBytes = maxBytes > 0 && maxBytes < kMaxFileBytes ? maxBytes : kMaxFileBytes;
}

void UpdateDownloader::download(const QString &url, const QString &filePath)
{
    m_url = url;
    m_filePath = filePath;
    start();
}

void UpdateDownloader::start() { begin(0); }

bool UpdateDownloader::canResume() const { return !m_reply && m_interrupted && QFileInfo::exists(m_filePath); }

bool UpdateDownloader::resume()
{
    if (!canResume())
        return false;
    begin(QFileInfo(m_filePath).size());
    return true;
}

void UpdateDownloader::begin(qint64 offset)
{
    if (m_reply) {
        qDebug() << "UpdateDownloader: a new start aborts the transfer still running";
        release(m_reply);
    }
    closeFile();
    delete m_file;
    m_file = nullptr;
    if (m_manager)
        m_manager->deleteLater();
    m_manager = new QNetworkAccessManager(this);
    m_interrupted = false;
    m_statusChecked = false;
    m_offset = offset;

    QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
    request.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(offset) + '-');
    ZuHttpLimit::prepare(request);
    // A package takes as long as the link needs; only a server that stops sending is given up on. The cap
    // holds for a whole file too, which a server that ignores the range sends.
    QNetworkReply *reply = ZuHttpLimit::guard(m_manager->get(request), ZuHttpLimit::download(m_maxBytes));

    if (offset == 0 && QFileInfo::exists(m_filePath))
        QFile::remove(m_filePath);
    const QDir folder = QFileInfo(m_filePath).absoluteDir();
    if (!folder.exists())
        QDir().mkpath(folder.absolutePath());
    m_file = new QFile(m_filePath, this);
    qDebug() << "filePath =======" << m_filePath << "from byte" << offset;
    const QIODevice::OpenMode mode
        = offset == 0 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
    if (!m_file->open(mode)) {
        m_file->close();
        release(reply); // nobody would read it
        emit finished(QByteArray(), tr("write %1 file failed").arg(m_filePath));
        return;
    }
    m_bytesWritten = m_file->size();
    m_reply = reply;
    qDebug() << "////m_reply";
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateDownloader::slotDownloadProgress);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateDownloader::httpReadyRead);
    connect(reply, &QNetworkReply::finished, this, &UpdateDownloader::onFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &UpdateDownloader::onError);
}

bool UpdateDownloader::acceptStatus(QNetworkReply *reply)
{
    m_statusChecked = true;
    if (m_offset == 0)
        return true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200) {
        // The server ignored the range and sends the whole file: it replaces the bytes we had.
        qDebug() << "UpdateDownloader: whole file instead of the range from" << m_offset;
        m_file->resize(0);
        m_file->seek(0);
        m_offset = 0;
        m_bytesWritten = 0;
        return true;
    }
    static const QRegularExpression contentRange(QStringLiteral("^bytes (\\d+)-"));
    const QRegularExpressionMatch match = contentRange.match(QString::fromLatin1(reply->rawHeader("Content-Range")));
    if (status == 206 && match.hasMatch() && match.captured(1).toLongLong() == m_offset)
        return true;
    // Bytes from anywhere else would be joined at the wrong place.
    qWarning() << "UpdateDownloader: resumed reply" << status << reply->rawHeader("Content-Range")
               << "does not start at" << m_offset;
    return false;
}

void UpdateDownloader::stop()
{
    if (!m_reply)
        return;
    m_reply->abort(); // reports OperationCanceledError through onError
    if (m_reply) // in case the reply had nothing left to report
        onError(QNetworkReply::OperationCanceledError);
}

void UpdateDownloader::httpReadyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        reply = m_reply; // drained from onFinished
    if (!reply || reply != m_reply || !m_file || !m_file->isOpen())
        return;
    if (!m_statusChecked && !acceptStatus(reply)) {
        fail(reply, tr("write %1 file failed").arg(m_filePath));
        return;
    }
    // In pieces through one kept buffer: readAll joins whatever piled up since the last read into one new
    // block of that size, which a fast transfer makes megabytes large, every one fresh memory.
    if (m_piece.isEmpty())
        m_piece.resize(kPieceBytes);
    for (;;) {
        const qint64 got = reply->read(m_piece.data(), m_piece.size());
        if (got <= 0)
            break;
        // Qt's count, which the guard reads, lags the bytes handed out by up to 100 ms of the transfer.
        if (m_file->pos() + got > m_maxBytes) {
            qWarning() << "UpdateDownloader: file would pass" << m_maxBytes << "bytes; given up";
            fail(reply, QStringLiteral("download larger than the offered size"));
            return;
        }
        if (m_file->write(m_piece.constData(), got) != got) {
            fail(reply, tr("write %1 file failed").arg(m_filePath));
            return;
        }
    }
    m_bytesWritten = m_file->pos(); // the file's size, without a flush and a stat per chunk
}

void UpdateDownloader::fail(QNetworkReply *reply, const QString &error)
{
    release(reply);
    closeFile();
    m_interrupted = false;
    emit finished(QByteArray(), error);
}

void UpdateDownloader::slotDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    Q_UNUSED(bytesReceived);
    // A resumed transfer's reply counts only the rest of the file.
    emit downloadProgress(m_bytesWritten, bytesTotal < 0 ? bytesTotal : m_offset + bytesTotal);
}

void UpdateDownloader::onFinished()
{
    qDebug() << "finished ================";
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    if (reply != m_reply) { // a transfer that a later start replaced
        reply->deleteLater();
        return;
    }
    if (reply->bytesAvailable() > 0 && m_file && m_file->isOpen())
        httpReadyRead();
    if (reply != m_reply) // the last bytes failed the transfer
        return;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    closeFile();
    if (reply->error() != QNetworkReply::NoError) {
        m_interrupted = isResumable(reply, reply->error());
        emit finished(QByteArray(), errorText(reply));
    } else {
        emit finished(QByteArray(), QString());
    }
}

void UpdateDownloader::onError(QNetworkReply::NetworkError code)
{
    qDebug() << "onError==================>" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    if (code == QNetworkReply::NoError || !m_reply)
        return;
    // What arrived before a transport error is still good: take it, so a resume continues after it.
    if (isTransportError(code) && m_reply->bytesAvailable() > 0 && m_file && m_file->isOpen())
        httpReadyRead();
    if (!m_reply)
        return;
    // The design detached here and said nothing, leaving the owner waiting: report the failure once.
    const QString error = errorText(m_reply);
    const bool resumable = isResumable(m_reply, code);
    release(m_reply);
    closeFile();
    m_interrupted = resumable;
    emit finished(QByteArray(), error.isEmpty() ? QStringLiteral("download failed") : error);
}

void UpdateDownloader::release(QNetworkReply *reply)
{
    if (reply == m_reply)
        m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void UpdateDownloader::closeFile()
{
    if (m_file && m_file->isOpen()) {
        m_file->flush();
        m_file->close();
    }
}

QString UpdateDownloader::errorText(QNetworkReply *reply)
{
    switch (ZuHttpLimit::breachOf(reply)) {
    case ZuHttpLimit::Breach::TooLarge:
        return QStringLiteral("download larger than the offered size");
    case ZuHttpLimit::Breach::Stalled:
        return QStringLiteral("download stalled");
    default:
        return reply->errorString();
    }
}
