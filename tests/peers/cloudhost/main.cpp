// The cloud library's transfer host: one upload queue, one download queue and the history, as the
// cloud view holds them. Its folders come from the XDG variables it is started with. Commands
// arrive on standard input, one JSON object per line; each is answered with
// {"event":"reply","cmd":name}:
//   {"cmd":"host","host":"http://127.0.0.1:P/gateway"}          the platform address
//   {"cmd":"download","id","name","size","md5","folder"}          posts 1011 with one CLOUD_FILE
//   {"cmd":"upload","path","folder"}                              posts 1001 (folder id, path)
//   {"cmd":"loadCache"}                                           upload, then download queue
//   {"cmd":"loadHistory"}                                         the history's loadCache
//   {"cmd":"start"|"pause"|"resume"|"cancel"|"retry","queue":"upload"|"download","row":n}
//   {"cmd":"startAll"|"pauseAll"|"cancelAll","queue":...}
//   {"cmd":"quit"}
// Every transferUpdate of a listed task is written as {"event":"transferUpdate","queue",
// "taskId","status","errorCode","errorString","done","total","filePath"}, every cloud message as
// {"event":"message","id":n,"payload":value}. The host ends on "quit" or at the end of its input.
#include "cclouddownloadcontroller.h"
#include "cclouddownloadmodel.h"
#include "cclouduploadcontroller.h"
#include "cclouduploadmodel.h"
#include "ccloudfileuploader.h"
#include "ccloudhistorycontroller.h"
#include "ccloudhistorymodel.h"
#include "cfiledownloader.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSocketNotifier>
#include <QVariantMap>

#include <unistd.h>

#include <cstdio>

namespace {

// Compact JSON escapes line breaks inside strings, so one object is exactly one line. The flush is
// needed because stdout is fully buffered when it is a pipe, and the reader would otherwise wait
// for lines already written.
void emitLine(const QJsonObject &line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    fwrite(text.constData(), 1, size_t(text.size()), stdout);
    fflush(stdout);
}

// Writes cloud messages as output lines for as long as it lives. Registering and unregistering
// both loop over kIds, so an id added there is covered by both.
class MessageEcho : public QObject
{
public:
    MessageEcho()
    {
        for (quint16 id : kIds)
            CloudDispatcher::Register(id, this);
    }
    ~MessageEcho() override
    {
        for (quint16 id : kIds)
            CloudDispatcher::UnRegister(id, this);
    }

    bool event(QEvent *e) override
    {
        // Other events must reach QObject, which handles its own there, such as deferred deletion.
        // The check also has to precede the cast below, which tests nothing itself.
        if (e->type() != CLCustomEvent::kEventType)
            return QObject::event(e);
        auto *custom = static_cast<CLCustomEvent *>(e);
        emitLine({ { QStringLiteral("event"), QStringLiteral("message") },
                   { QStringLiteral("id"), int(custom->type()) },
                   { QStringLiteral("payload"), QJsonValue::fromVariant(custom->data()) } });
        return true;
    }

private:
    static constexpr quint16 kIds[] = { DEF_CLOUD_UPLOAD_DONE,     DEF_CLOUD_UPLOAD_ERROR, DEF_CLOUD_DOWNLOAD_DELETED,
                                        DEF_CLOUD_DOWNLOAD_DONE,   DEF_CLOUD_DOWNLOAD_RESTORED,
                                        DEF_CLOUD_TRANSFER_DONE };
};

// Hooks each task as its row is inserted. It must be called before the model gets its first row,
// since tasks already present would not be connected.
void echoUpdates(CCloudTransferModel *model, const QString &queue)
{
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [model, queue](const QModelIndex &, int first, int last) {
        // Both ends are included: first 2 and last 4 mean three tasks.
        for (int row = first; row <= last; ++row) {
            CCloudTransferI *task = model->taskAt(row);
            // The task is sender and context at once, so the connection, and with it the captured
            // pointer, is gone when the task is destroyed.
            QObject::connect(task, &CCloudTransferI::transferUpdate, task, [task, queue] {
                QJsonObject line { { QStringLiteral("event"), QStringLiteral("transferUpdate") },
                                   { QStringLiteral("queue"), queue },
                                   { QStringLiteral("taskId"), task->taskId() },
                                   { QStringLiteral("status"), task->status() },
                                   { QStringLiteral("errorCode"), task->errorCode() },
                                   { QStringLiteral("errorString"), task->errorString() } };
                // The byte counts are in a structure that differs by direction, so the concrete
                // class decides where to read them. "done", "total" and "filePath" have the same
                // names for both; "step" and "partNumber" appear for uploads only.
                if (auto *down = qobject_cast<CFileDownloader *>(task)) {
                    const Download_Info info = down->downloadInfo();
                    // Sizes are written as double, the JSON number type, which holds whole numbers
                    // exactly up to 2^53.
                    line.insert(QStringLiteral("done"), double(info.receivedSize));
                    line.insert(QStringLiteral("total"), double(info.totalSize));
                    line.insert(QStringLiteral("filePath"), info.filePath);
                } else if (auto *up = qobject_cast<CCloudFileUploader *>(task)) {
                    const UPLOAD_INFO info = up->uploadInfo();
                    line.insert(QStringLiteral("done"), double(info.uploadedSize));
                    line.insert(QStringLiteral("total"), double(info.totalSize));
                    line.insert(QStringLiteral("filePath"), up->filePath());
                    line.insert(QStringLiteral("step"), info.step);
                    line.insert(QStringLiteral("partNumber"), info.partNumber);
                }
                emitLine(line);
            });
        }
    });
}

// Members are built in this order and destroyed in reverse, so the echo registers after the three
// controllers exist and unregisters before they go.
struct Host
{
    CCloudUploadController upload;
    CCloudDownloadController download;
    CCloudHistoryController history;
    MessageEcho echo;

    // Anything other than "upload", a missing name included, selects the download queue. The
    // pointer is to a member and stays owned by Host.
    CCloudTransferController *queue(const QJsonObject &args)
    {
        if (args.value(QStringLiteral("queue")).toString() == QLatin1String("upload"))
            return &upload;
        return &download;
    }

    // Carries out one command and then writes one reply. The reply says that the call has
    // returned, not that a transfer has finished; progress is reported separately by the lines
    // from echoUpdates and MessageEcho. An unknown name runs nothing and is answered all the same.
    void run(const QJsonObject &args)
    {
        const QString cmd = args.value(QStringLiteral("cmd")).toString();
        // A missing row becomes -1, which is no row, rather than 0, which would be the first task.
        const int row = args.value(QStringLiteral("row")).toInt(-1);
        if (cmd == QLatin1String("host")) {
            CNetWorkHandle::setClientHost(args.value(QStringLiteral("host")).toString(), QString());
        } else if (cmd == QLatin1String("download")) {
            CLOUD_FILE file;
            file.fileId = args.value(QStringLiteral("id")).toString();
            file.fileName = args.value(QStringLiteral("name")).toString();
            // Read as double because a file size may not fit an int: 3000000000 is above its limit
            // of 2147483647.
            file.fileSize = qint64(args.value(QStringLiteral("size")).toDouble());
            file.fileMd5 = args.value(QStringLiteral("md5")).toString();
            // The target is the full path, not the folder: "/tmp/a" with the name "b.txt" gives
            // "/tmp/a/b.txt".
            file.filePath = args.value(QStringLiteral("folder")).toString() + QLatin1Char('/') + file.fileName;
            CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_FILES, QVariantList { QVariant::fromValue(file) });
        } else if (cmd == QLatin1String("upload")) {
            // Both entries are plain strings, so only their position tells them apart: the folder
            // first, then the path.
            CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_FILES,
                                           QStringList { args.value(QStringLiteral("folder")).toString(),
                                                         args.value(QStringLiteral("path")).toString() });
        } else if (cmd == QLatin1String("loadCache")) {
            upload.loadCache();
            download.loadCache();
        } else if (cmd == QLatin1String("loadHistory")) {
            history.loadCache();
        } else if (cmd == QLatin1String("start")) {
            queue(args)->start(row);
        } else if (cmd == QLatin1String("pause")) {
            queue(args)->pause(row);
        } else if (cmd == QLatin1String("resume")) {
            queue(args)->resume(row);
        } else if (cmd == QLatin1String("cancel")) {
            queue(args)->cancel(row);
        } else if (cmd == QLatin1String("retry")) {
            queue(args)->retry(row);
        } else if (cmd == QLatin1String("startAll")) {
            queue(args)->startAll();
        } else if (cmd == QLatin1String("pauseAll")) {
            queue(args)->pauseAll();
        } else if (cmd == QLatin1String("cancelAll")) {
            queue(args)->cancelAll();
        } else if (cmd == QLatin1String("quit")) {
            // This only asks the event loop to end; the function goes on, so "quit" still gets its
            // reply below.
            QCoreApplication::quit();
        }
        QJsonObject reply { { QStringLiteral("event"), QStringLiteral("reply") }, { QStringLiteral("cmd"), cmd } };
        // The counts are read after the load call has returned. All three are given for either
        // command, so a reply also shows the rows of lists that the command did not load.
        if (cmd == QLatin1String("loadCache") || cmd == QLatin1String("loadHistory")) {
            reply.insert(QStringLiteral("uploads"), upload.model()->rowCount());
            reply.insert(QStringLiteral("downloads"), download.model()->rowCount());
            reply.insert(QStringLiteral("history"), history.model()->rowCount());
        }
        emitLine(reply);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cloudhost"));
    // Made after the application object, which Qt needs for delivering events, and destroyed
    // before it.
    Host host;
    // Connected before any input is read, so no command can add a row unnoticed.
    echoUpdates(host.upload.model(), QStringLiteral("upload"));
    echoUpdates(host.download.model(), QStringLiteral("download"));

    // Holds the bytes of a line whose end has not come yet. A read may stop anywhere: after
    // `{"cmd":"startAll"}`, a newline and `{"cm`, the first command runs and `{"cm` waits here for
    // the rest.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        // One read for each activation: a second could block when no more data is there, and the
        // event loop with it.
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // 0 is the end of the input, a negative value a failed read; both end the host. The
        // notifier is switched off because a closed input stays readable and would keep firing.
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, int(got));
        // One read can bring several lines, so all complete ones are run in order. Each is taken
        // out of `pending` before it runs; trimming also drops a carriage return, and a blank line
        // is skipped without a reply.
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (!line.isEmpty())
                host.run(QJsonDocument::fromJson(line).object());
        }
    });
    return app.exec();
}
