#pragma once
#include "updatetaskinfo.h"

#include <QObject>
#include <QSet>
#include <QString>

class QNetworkReply;

// Asks the update server for one application's offer, with the silent update client's query, and turns a
// forced offer into a download task. A datagram only names the application: the package address,
// version, size and digest come from here. Event-loop thread only.
class ZuUpdateCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr char kUpdatePath[] = "/gateway/device/brisko/classroom/v1/appmanager/getupdate";
    // Bounds of a request's fields, in characters. Names and ids are short: the programs' names
    // ("ZuRemoteMain", "ZuUpdateService"), ids up to a GUID's 36 characters; the notes folder is a path.
    static constexpr int kMaxNameChars = 64;
    static constexpr int kMaxIdChars = 64;
    static constexpr int kMaxFolderChars = 4096; // PATH_MAX

    // host: Config.ini's "host" (scheme, host, optional port).
    explicit ZuUpdateCheck(const QString &host, QObject *parent = nullptr);
    ~ZuUpdateCheck() override;

    // Sends one query; false, with a log line, when the request names no usable application, a field is
    // past its bound, or a query for the same application (its name or its id) is still out.
    bool check(const UpdateCheckRequest &request);

    // The task for a forced offer with a version, address, size and a 32-digit MD5; false, with the reason
    // in why, for anything else.
    static bool taskFromOffer(
        const UpdateOffer &offer, const UpdateCheckRequest &request, UpdateTaskInfo *task, QString *why);

signals:
    void sigTaskReady(const UpdateTaskInfo &task);

private:
    void onReply(QNetworkReply *reply, const UpdateCheckRequest &request);

    QString m_host;
    // The applications with a query out, by name and by id: a request naming either is dropped.
    QSet<QString> m_pendingNames;
    QSet<QString> m_pendingIds;
};
