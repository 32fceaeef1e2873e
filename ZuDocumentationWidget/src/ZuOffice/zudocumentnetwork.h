#pragma once
// HTTP client of the office-document service: hands an office file's address to the service for a web
// preview, has word documents converted to PDF, and downloads documents into "docTemp", a folder it owns
// and empties at start.
//
// Only http and https addresses on the service's own host or on a listed resource host are fetched, also
// after a redirect; a download stops at 100 MiB or when it stalls (zuhttplimit.h) and lands in place only
// when complete. GUI thread only.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class ZuDocumentNetwork : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxDownloadBytes = 100LL * 1024 * 1024;

    explicit ZuDocumentNetwork(QObject *parent = nullptr);

    void setHost(const QString &host);
    // Hosts besides the service's own whose files may be fetched ([system] "resourceHosts").
    void setResourceHosts(const QStringList &hosts);
    QString tempDir() const { return m_tempDir; }
    // True for an http or https address on the service's host or a resource host.
    bool isAllowedUrl(const QUrl &url) const;

    void uploadFile(const QString &path, const QString &url, bool asUrl, const QJsonObject &info);
    void getPrewUrl(
        const QString &id, const QString &fileName, const QString &changedUrl, const QJsonObject &extrenInfo);
    void changedWord2Pdf(const QString &path, const QString &url, const QJsonObject &info);
    void getPdfFile(const QString &path, const QString &url, const QJsonObject &info);
    void getReceiveFileUrl(const QString &name, const QString &url, const QString &uuid, const QString &suffix,
        const QJsonObject &wgtInfo);

signals:
    void sigUploadFile(bool result, const QString &error, const QString &id);
    void sigGetPrewUrl(bool result, const QString &error, const QString &url, const QString &fileName,
        const QString &changedUrl, const QJsonObject &extrenInfo);
    void sigGetReceiveFileUrl(bool result, const QString &error, const QString &url, const QString &fileName,
        const QString &changedUrl, const QString &uuid, const QJsonObject &wgtInfo);

private:
    struct Envelope
    {
        bool ok = false;
        QString data;
        QString message;
    };
    using EnvelopeHandler = std::function<void(const Envelope &)>;
    using DownloadHandler = std::function<void(bool ok, const QString &localPath)>;

    void postJson(const QUrl &endpoint, const QJsonObject &body, const char *what, EnvelopeHandler done);
    void finishEnvelope(QNetworkReply *reply, const char *what, const EnvelopeHandler &done);
    void download(const QString &url, const QString &localPath, DownloadHandler done);
    QString newTempPath(const QString &suffix) const;

    QNetworkAccessManager *m_network;
    QString m_tempDir;
    QString m_host;
    QStringList m_resourceHosts;
    QUrl m_uploadUrl;
    QUrl m_previewUrl;
    QUrl m_convertUrl;
};
