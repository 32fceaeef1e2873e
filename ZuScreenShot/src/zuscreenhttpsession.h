#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>

class QNetworkReply;

// The screenshot tool's gateway client: the picture upload and the class record of an uploaded picture.
class ZuScreenHttpSession : public QObject
{
    Q_OBJECT
public:
    enum Kind { Json = 1, Form = 2 };
    struct ReplyResult {
        QJsonObject json;
        QString msg;
        QString errorMsg;
        int code = 0;
    };
    using Headers = QMap<QString, QString>;
    static constexpr int kUploadTimeoutMs = 30000;

    static ZuScreenHttpSession *instance();

    QString baseUrl() const;
    QNetworkReply *post(const QString &url, const QByteArray &body, const Headers &headers, Kind kind);
    QNetworkReply *uploadPicture(const QString &path);
    // Uploads and waits in a local event loop; the picture's address, or empty on any failure.
    QString uploadAndWait(const QString &path);
    void addPointInfo(const QByteArray &body, const Headers &headers);
    bool checkReply(const QByteArray &raw, ReplyResult &result) const;
    bool replyFailed(QNetworkReply *reply);
    static void releaseReply(QNetworkReply *reply);

    // A stalled upload ends as a network error after this time.
    void setUploadTimeoutMs(int ms) { m_uploadTimeoutMs = ms; }

signals:
    void signalNetworkError();
    void signalAddPointInfo(bool status, const QString &msg, const QJsonObject &data);

private:
    int m_uploadTimeoutMs = kUploadTimeoutMs;
};
