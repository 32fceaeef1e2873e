#pragma once
// Fetches one URL into one file with a GET, streaming the body to disk. Every transfer ends in exactly one
// `finished`: an empty error text when the file is complete, otherwise the reason (HTTP error, transport
// error, `stop`, a file that cannot be written, or a reply past the size or stalled, see setMaxBytes). A
// transfer that broke off on a transport error or a stall keeps its bytes and can be resumed with a range
// request from them. GUI thread only.
#include "zucontroller_global.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QFile;
class QNetworkAccessManager;

class ZUCONTROLLER_EXPORT UpdateDownloader : public QObject
{
    Q_OBJECT
public:
    explicit UpdateDownloader(QObject *parent);
    ~UpdateDownloader() override;

    // The most the file may hold, from the next start on: the size the offer gave (none, or past
    // kMaxFileBytes: kMaxFileBytes). A reply past it, or one that stalls (zuhttplimit.h), is given up.
    void setMaxBytes(qint64 maxBytes);
    static constexpr qint64 kMaxFileBytes = 2LL * 1024 * 1024 * 1024;

    void download(const QString &url, const QString &filePath);
    // Recreates the target file empty and asks for the whole file; a transfer still running is aborted
    // first and reports nothing more.
    void start();
    // Aborts the running transfer, which then ends in `finished` with the cancel text; nothing otherwise.
    void stop();

    // Whether the last transfer broke off on a transport error (not `stop`, not an HTTP error status) and
    // its bytes are still in the file.
    bool canResume() const;
    // Continues that transfer with "Range: bytes=<bytes in the file>-", appending to the file; a server
    // that answers with the whole file (200) replaces it. False, with nothing started, when there is
    // nothing to resume. The bytes joined this way are the caller's to check (a digest of the whole).
    bool resume();

signals:
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void finished(QByteArray data, QString error);

public slots:
    void onFinished();
    void httpReadyRead();
    void onError(QNetworkReply::NetworkError code);
    void slotDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
    void begin(qint64 offset);
    bool acceptStatus(QNetworkReply *reply); // on the first bytes of a transfer
    void fail(QNetworkReply *reply, const QString &error);
    void release(QNetworkReply *reply); // disconnects, aborts and frees a reply
    void closeFile();
    static QString errorText(QNetworkReply *reply);

    QString m_url;
    QString m_filePath;
    QPointer<QNetworkReply> m_reply;
    QFile *m_file = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    qint64 m_maxBytes = kMaxFileBytes;
    qint64 m_bytesWritten = 0;
    qint64 m_offset = 0; // where the running transfer's body starts in the file
    QByteArray m_piece; // the body on its way to the file, a fixed size, kept between reads
    bool m_statusChecked = false;
    bool m_interrupted = false;
};
