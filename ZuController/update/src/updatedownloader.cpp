#include "updatedownloader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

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

void UpdateDownloader::download(const QString &url, const QString &filePath)
{
    m_url = url;
    m_filePath = filePath;
    start();
}

void UpdateDownloader::start()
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

    // The target is always recreated empty, so the only range that fits it is the whole file.
    m_bytesWritten = 0;
    QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
    request.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(m_bytesWritten) + '-');
    QNetworkReply *reply = m_manager->get(request);

    if (QFileInfo::exists(m_filePath))
        QFile::remove(m_filePath);
    const QDir folder = QFileInfo(m_filePath).absoluteDir();
    if (!folder.exists())
        QDir().mkpath(folder.absolutePath());
    m_file = new QFile(m_filePath, this);
    qDebug() << "filePath =======" << m_filePath;
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_file->close();
        release(reply); // nobody would read it
        emit finished(QByteArray(), tr("write %1 file failed").arg(m_filePath));
        return;
    }
    m_reply = reply;
    qDebug() << "////m_reply";
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateDownloader::slotDownloadProgress);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateDownloader::httpReadyRead);
    connect(reply, &QNetworkReply::finished, this, &UpdateDownloader::onFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &UpdateDownloader::onError);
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
    if (!reply || reply != m_reply || !m_file || !m_file->isOpen())
        return;
    const QByteArray data = reply->readAll();
    if (m_file->write(data) != data.size()) {
        const QString error = tr("write %1 file failed").arg(m_filePath);
        release(reply);
        closeFile();
        emit finished(QByteArray(), error);
        return;
    }
    m_bytesWritten = m_file->pos(); // the file started empty: its size, without a flush and a stat per chunk
}

void UpdateDownloader::slotDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    Q_UNUSED(bytesReceived);
    emit downloadProgress(m_bytesWritten, bytesTotal);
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
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    closeFile();
    if (reply->error() != QNetworkReply::NoError)
        emit finished(QByteArray(), reply->errorString());
    else
        emit finished(QByteArray(), QString());
}

void UpdateDownloader::onError(QNetworkReply::NetworkError code)
{
    qDebug() << "onError==================>" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    if (code == QNetworkReply::NoError || !m_reply)
        return;
    // The design detached here and said nothing, leaving the owner waiting: report the failure once.
    const QString error = m_reply->errorString();
    release(m_reply);
    closeFile();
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
