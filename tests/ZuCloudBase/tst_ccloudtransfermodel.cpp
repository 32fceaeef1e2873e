// The queue models and controllers against the cloud API stand-in: three running per list, the
// start step, start/pause/resume/all on rows, selection states, the cloud messages of finished,
// failed and cancelled transfers, restored tasks, and the folder opener.
#include "cclouddownloadcontroller.h"
#include "cclouddownloadmodel.h"
#include "cclouduploadcontroller.h"
#include "cclouduploadmodel.h"
#include "ccloudhistorycontroller.h"
#include "ccloudhistorymodel.h"
#include "ccloudutil.h"
#include "cfiledownloader.h"
#include "cfiletransfercache.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "httppeerprocess.h"
#include "messagedispatcher.h"
#include "transferfixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace cloudtest;

namespace {

// Upper limit in milliseconds for the polling checks. They return as soon as their condition
// holds, so a large value costs time only when a check fails.
constexpr int kBound = 30000;
// The file id is appended directly. queueRunsThreeAndTheRowActionsMoveThem sets its holds under
// this text and releaseAll lifts them under it, so both must build the path alike.
const QString kDownloadPath = QStringLiteral("/gateway/basic/uploader/download?id=");

// Keeps every cloud message it is registered for, with the row count of a list at that moment.
class MessageLog : public QObject
{
    Q_OBJECT
public:
    // Registers for every id at once, so a log hears only what is sent after its construction.
    // Tests therefore create it just before the step they check. The watched list may be null; it
    // is not owned and must outlive the log.
    MessageLog(std::initializer_list<quint16> ids, const QAbstractItemModel *watched = nullptr)
        : m_ids(ids)
        , m_watched(watched)
    {
        for (quint16 id : m_ids)
            CloudDispatcher::Register(id, this);
    }
    // Takes back each registration made in the constructor, so the dispatcher keeps no pointer to
    // a log that has left its scope.
    ~MessageLog() override
    {
        for (quint16 id : m_ids)
            CloudDispatcher::UnRegister(id, this);
    }
    // Takes every cloud event and passes other events on to QObject. The three lists grow
    // together, so one index describes one message in ids, values and rowsThen.
    bool event(QEvent *e) override
    {
        if (e->type() != CLCustomEvent::kEventType)
            return QObject::event(e);
        auto *custom = static_cast<CLCustomEvent *>(e);
        ids.append(custom->type());
        values.append(custom->data());
        // -1 stands for no watched list, which keeps it apart from 0, a watched list that is
        // empty.
        rowsThen.append(m_watched ? m_watched->rowCount() : -1);
        return true;
    }
    QList<quint16> ids;
    QVariantList values;
    QList<int> rowsThen;

private:
    QList<quint16> m_ids;
    const QAbstractItemModel *m_watched;
};

// Stands in for the desktop's file manager. QDesktopServices calls the slot by its name through
// the meta-object, so it needs Q_OBJECT and a slot that takes one QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl &url) { urls.append(url); }
};

} // namespace

class tst_CCloudTransferModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void queueRunsThreeAndTheRowActionsMoveThem();
    void finishedDownloadIsReportedBeforeItsRowGoes();
    void restoredDownloadsAreListedNotStarted();
    void uploadRequestsAndTheirMessages();
    void cancelDuringHashEndsTheTask();
    void invalidRowsAndEmptyListsDoNothing();
    void listsAreOfferedToTheView();
    void openShowsTheFolder();

private:
    void seedFiles(int count, qint64 size);
    void releaseAll(int count);
    QVariant entry(int n, qint64 size);
    QList<int> statuses(const CCloudTransferModel *model) const;

    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_peer;
    QString m_folder;
    // Raised before every test and worked into folder names and file ids, so no test meets files
    // or ids of an earlier one. In round 3 the second file has id 3 * 100 + 2 = 302; ids stay
    // distinct while a test uses fewer than 100 files.
    int m_round = 0;
};

// Private paths come first, before anything asks for a cache folder. The peer is started before
// its origin is read for the client's host address.
void tst_CCloudTransferModel::initTestCase()
{
    usePrivateXdg(m_home);
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
}

// QtTest runs this before each test function. Emptying the download and upload caches matters for
// loadCache, which would otherwise list tasks that an earlier test left behind.
void tst_CCloudTransferModel::init()
{
    QVERIFY(m_peer->reset());
    ++m_round;
    m_folder = m_home.path() + QStringLiteral("/round") + QString::number(m_round);
    QVERIFY(QDir().mkpath(m_folder));
    QDir(CCloudUtil::getDownloadPath()).removeRecursively();
    QDir(CCloudUtil::getUploadPath()).removeRecursively();
}

// The index n is both the id's last part and the content seed. entry() uses the same n for its
// pattern bytes, so the MD5 it states fits what the peer serves.
void tst_CCloudTransferModel::seedFiles(int count, qint64 size)
{
    QJsonArray files;
    for (int n = 1; n <= count; ++n)
        files.append(QJsonObject { { QStringLiteral("fileId"), QString::number(m_round * 100 + n) },
                                   { QStringLiteral("totalSize"), double(size) }, { QStringLiteral("contentSeed"), n } });
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") }, { QStringLiteral("files"), files } }));
}

// Lifts the holds for the ids 1 to count of the current round. Call it in the same round as the
// hold, since m_round is part of the path.
void tst_CCloudTransferModel::releaseAll(int count)
{
    for (int n = 1; n <= count; ++n)
        m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("release") },
                          { QStringLiteral("path"), kDownloadPath + QString::number(m_round * 100 + n) } });
}

// Builds one download request the way the message expects it, wrapped in a QVariant. Id, size and
// MD5 must agree with seedFiles for the same n; the target lies in this round's folder.
QVariant tst_CCloudTransferModel::entry(int n, qint64 size)
{
    CLOUD_FILE file;
    file.fileId = QString::number(m_round * 100 + n);
    file.fileName = QStringLiteral("f%1.bin").arg(n);
    file.fileSize = size;
    file.filePath = m_folder + QLatin1Char('/') + file.fileName;
    file.fileMd5 = md5Of(patternBytes(n, size));
    return QVariant::fromValue(file);
}

// Gives the status of each row from the top, so a position in the result is a row number. In the
// checks below 1 is a running row, 0 and 3 are rows waiting for a slot, 2 is a paused row and -1 a
// restored one.
QList<int> tst_CCloudTransferModel::statuses(const CCloudTransferModel *model) const
{
    QList<int> values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->taskAt(row)->status();
    return values;
}

void tst_CCloudTransferModel::queueRunsThreeAndTheRowActionsMoveThem()
{
    seedFiles(5, 2500000);
    // Held at the peer, the downloads cannot finish and drop out of the list while their states
    // are being compared.
    for (int n = 1; n <= 5; ++n)
        QVERIFY(m_peer->set(kDownloadPath + QString::number(m_round * 100 + n), { { QStringLiteral("hold"), 1000 } }));
    CCloudDownloadController controller;
    CCloudDownloadModel *model = controller.model();
    // Both spies must exist before the files are posted, as the count of transferChanged below
    // starts from zero.
    QSignalSpy transfer(&controller, &CCloudTransferController::transferChanged);
    QSignalSpy selection(&controller, &CCloudControllerI::checkStateChanged);
    QVariantList files;
    for (int n = 1; n <= 5; ++n)
        files << entry(n, 2500000);
    files << entry(1, 2500000); // listed already
    // The list is checked right after this call without waiting, so the test relies on the message
    // being handled before the call returns.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_FILES, files);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->taskCount(), 5);
    // Six entries were posted but the signal came five times: the repeated id adds no row and
    // announces nothing.
    QCOMPARE(transfer.count(), 5);
    // Three slots for five tasks: rows 0 to 2 run, rows 3 and 4 wait in the order they were
    // posted.
    QCOMPARE(statuses(model), (QList<int> { 1, 1, 1, 0, 0 }));
    const QModelIndex first = model->index(0, 0);
    QCOMPARE(model->data(first, CCloudTransferModel::FileSizeRole).toLongLong(), qint64(2500000));
    QCOMPARE(model->data(first, CCloudTransferModel::FileSizeStrRole).toLongLong(), qint64(2500000));
    QCOMPARE(model->data(first, CCloudTransferModel::FilePathRole).toString(), m_folder + QStringLiteral("/f1.bin"));
    // The total is divided by 1048576 and shown with one decimal: 2500000 / 1048576 = 2.38, so
    // 2.4MB.
    QCOMPARE(model->data(first, CCloudTransferModel::TransSizeRole).toString(), QStringLiteral("0.0MB/2.4MB"));
    // A QML delegate finds the role by exactly this text, so a change of spelling has to be made
    // in the view as well.
    QCOMPARE(model->roleNames().value(CCloudTransferModel::TransRateRole), QByteArray("transfeRate"));

    // A slot frees: the start step starts the first waiting row.
    controller.pause(0);
    // Row 3 is started by a later step and not within pause(), hence the polling. Only one slot
    // became free, so row 4 keeps waiting.
    QTRY_COMPARE_WITH_TIMEOUT(statuses(model), (QList<int> { 2, 1, 1, 1, 0 }), kBound);
    // Start on a waiting row with no slot free pauses the lowest running row.
    controller.start(4);
    // Row 1 gives way because row 0 is already paused. Rows 2, 3 and 4 run, so the limit of three
    // holds.
    QCOMPARE(statuses(model), (QList<int> { 2, 2, 1, 1, 1 }));
    QCOMPARE(controller.transferring(), true);

    controller.checkAll(true);
    QCOMPARE(selection.last().at(0).toInt(), 57);
    controller.checkSingle(0);
    QCOMPARE(selection.last().at(0).toInt(), 33);
    controller.checkFile(0, false);
    // 0 is also the state of an empty list, as invalidRowsAndEmptyListsDoNothing shows, so no row
    // is left ticked here.
    QCOMPARE(controller.checkState(), 0);

    controller.pauseAll();
    QCOMPARE(statuses(model), (QList<int> { 2, 2, 2, 2, 2 }));
    // With no row running the signal carries false, the counterpart of transferring() being true
    // above.
    QCOMPARE(transfer.last().at(0).toBool(), false);
    controller.startAll();
    // The slots are filled from the top. Rows that find none get 3 here, whereas the freshly
    // posted rows waited with 0.
    QCOMPARE(statuses(model), (QList<int> { 1, 1, 1, 3, 3 }));
    // Pause-all holds the queued rows back; start-all queues them again.
    controller.pauseAll();
    QCOMPARE(statuses(model), (QList<int> { 2, 2, 2, 2, 2 }));
    controller.resume(3);
    // Only the resumed row runs although two more slots are free: rows paused by pauseAll are not
    // picked up by the start step.
    QCOMPARE(statuses(model), (QList<int> { 2, 2, 2, 1, 2 }));

    // Created after the earlier moves, so it holds only what cancelAll sends.
    // DEF_CLOUD_TRANSFER_DONE is listened for to show that a cancelled task never counts as done.
    MessageLog log({ DEF_CLOUD_DOWNLOAD_DELETED, DEF_CLOUD_TRANSFER_DONE });
    controller.cancelAll();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->taskCount(), 0);
    QCOMPARE(log.ids, QVector<quint16>(5, DEF_CLOUD_DOWNLOAD_DELETED).toList());
    // The messages follow row order and carry the file id. In round 1 the first one is 101.
    QCOMPARE(log.values.first().toString(), QString::number(m_round * 100 + 1));
    // Cancelling also removes the partly written target files, not just the rows.
    QVERIFY(QDir(m_folder).entryList(QDir::Files).isEmpty());
    releaseAll(5);
}

// The order is the point here: both done messages go out while the row still exists, so a receiver
// can still look the task up in the list.
void tst_CCloudTransferModel::finishedDownloadIsReportedBeforeItsRowGoes()
{
    seedFiles(1, 300000);
    CCloudDownloadController controller;
    // Must exist before the download ends, since its row comes from the finish itself and no
    // history is loaded here.
    CCloudHistoryController history;
    MessageLog log({ DEF_CLOUD_DOWNLOAD_DONE, DEF_CLOUD_TRANSFER_DONE, DEF_CLOUD_DOWNLOAD_DELETED }, controller.model());
    CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_FILES, QVariantList { entry(1, 300000) });
    QTRY_COMPARE_WITH_TIMEOUT(controller.model()->rowCount(), 0, kBound);
    // The deleted message is registered too, so its absence shows that a finished row leaves
    // without being reported as cancelled.
    QCOMPARE(log.ids, (QList<quint16> { DEF_CLOUD_DOWNLOAD_DONE, DEF_CLOUD_TRANSFER_DONE }));
    QCOMPARE(log.rowsThen, (QList<int> { 1, 1 }));
    const QVariantMap map = log.values.at(0).toMap();
    QCOMPARE(log.values.at(1).toMap(), map);
    // Pins the number of fields. Adding or dropping one changes what every receiver of the two
    // messages gets.
    QCOMPARE(map.keys().size(), 8);
    QCOMPARE(map.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(map.value(QStringLiteral("fileSize")).toLongLong(), qint64(300000));
    QCOMPARE(map.value(QStringLiteral("filePath")).toString(), m_folder + QStringLiteral("/f1.bin"));
    QCOMPARE(history.model()->rowCount(), 1);
    // 300000 / 1024 = 292.97, and K values are cut to whole numbers, so 292K.
    QCOMPARE(history.model()->itemAt(0).fileSizeStr, QStringLiteral("292K"));
}

// Writes task records by hand, as if left by an earlier run, and then loads them. Loading must
// list them without starting anything; only startAll puts them to work.
void tst_CCloudTransferModel::restoredDownloadsAreListedNotStarted()
{
    seedFiles(2, 2500000);
    for (int n = 1; n <= 2; ++n) {
        Download_Info info;
        info.fileId = QString::number(m_round * 100 + n);
        info.fileName = QStringLiteral("r%1.bin").arg(n);
        info.filePath = m_folder + QLatin1Char('/') + info.fileName;
        info.totalSize = 2500000;
        // The target exists with no bytes in it, so the restored download has the whole content
        // still to fetch.
        QVERIFY(writeAll(info.filePath, QByteArray()));
        CFileTransferCache cache;
        // The names are arbitrary on purpose: loadCache goes by the content of the files in the
        // folder, not by how they are called.
        QVERIFY(cache.open(CCloudUtil::getDownloadPath() + QStringLiteral("/any name %1").arg(n),
                           QIODevice::ReadWrite | QIODevice::Truncate));
        QVERIFY(cache.write(info));
    }
    // A file without a usable record must be passed over and must not stop the others: three files
    // lie in the folder and two rows come out.
    QVERIFY(writeAll(CCloudUtil::getDownloadPath() + QStringLiteral("/damaged.dat"), "\0\0\0\4"));
    CCloudDownloadController controller;
    MessageLog log({ DEF_CLOUD_DOWNLOAD_RESTORED });
    QSignalSpy transfer(&controller, &CCloudTransferController::transferChanged);
    controller.loadCache();
    QCOMPARE(controller.model()->rowCount(), 2);
    QCOMPARE(statuses(controller.model()), (QList<int> { -1, -1 }));
    QCOMPARE(log.ids.size(), 2);
    // The message carries the file id, the same key by which the model finds its tasks.
    QVERIFY(controller.model()->containsTask(log.values.at(0).toString()));
    QCOMPARE(transfer.count(), 0);
    // startAll brings them in; each goes on from its file.
    controller.startAll();
    QTRY_COMPARE_WITH_TIMEOUT(controller.model()->rowCount(), 0, kBound);
    // Comparing the bytes shows that the resumed download is complete and in order, which the
    // empty list alone would not.
    QCOMPARE(readAll(m_folder + QStringLiteral("/r2.bin")), patternBytes(2, 2500000));
}

// Follows one good and one missing file through the same request, and shows that the failed row
// stays until it is cancelled while the good one leaves when done.
void tst_CCloudTransferModel::uploadRequestsAndTheirMessages()
{
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") } }));
    CCloudUploadController controller;
    CCloudUploadModel *model = controller.model();
    QSignalSpy transfer(&controller, &CCloudTransferController::transferChanged);
    MessageLog log({ DEF_CLOUD_UPLOAD_DONE, DEF_CLOUD_UPLOAD_ERROR, DEF_CLOUD_TRANSFER_DONE }, model);

    // The first string is not a file to upload: alone it adds no row, and below two paths after it
    // give two rows.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_FILES, QStringList { QStringLiteral("0") });
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(transfer.count(), 0);
    CLCustomEvent foreign(DEF_CLOUD_UPLOAD_DONE, QVariant());
    // Sent directly, past the dispatcher. The controller must return false for a cloud message
    // that is not its own, which sendEvent hands back.
    QVERIFY(!QCoreApplication::sendEvent(&controller, &foreign));

    const QString good = m_folder + QStringLiteral("/notes.txt");
    QVERIFY(writeAll(good, "lesson notes"));
    const QString missing = m_folder + QStringLiteral("/gone.txt");
    CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_FILES, QStringList { QStringLiteral("0"), missing, good });
    // The missing file gets a row as well, already marked as failed, so the user can see which
    // name could not be sent.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(transfer.count(), 2);
    QCOMPARE(model->data(model->index(0, 0), CCloudTransferModel::TransErrorRole).toBool(), true);
    QCOMPARE(model->data(model->index(0, 0), CCloudTransferModel::FileNameRole).toString(), QStringLiteral("gone.txt"));
    // A role number the model does not serve yields an invalid QVariant, not some neighbouring
    // value.
    QCOMPARE(model->data(model->index(0, 0), 268), QVariant());
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, kBound);
    // The failed file may have logged errors before this point, so the done message is looked up
    // and not taken from a fixed position.
    const int done = log.ids.indexOf(DEF_CLOUD_UPLOAD_DONE);
    QVERIFY(done >= 0);
    QCOMPARE(log.ids.at(done + 1), DEF_CLOUD_TRANSFER_DONE);
    QCOMPARE(log.values.at(done + 1), log.values.at(done));
    // Two rows at that moment, the failed one and the finished one, so uploads too are reported
    // before their row goes.
    QCOMPARE(log.rowsThen.at(done), 2);
    QCOMPARE(log.values.at(done).toMap().value(QStringLiteral("fileName")).toString(), QStringLiteral("notes.txt"));

    // The failed row stays; each change it announces posts 1003 with its name.
    const int errorsBefore = log.ids.count(DEF_CLOUD_UPLOAD_ERROR);
    controller.retry(0);
    QCOMPARE(log.ids.count(DEF_CLOUD_UPLOAD_ERROR), errorsBefore + 2); // the failed start and the retry's update
    QCOMPARE(log.values.last().toString(), QStringLiteral("gone.txt"));
    // Cancels by local path instead of by row. The failed task has no work under way, so its row
    // is gone when the call returns.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_CANCEL, missing);
    QCOMPARE(model->rowCount(), 0);
}

void tst_CCloudTransferModel::cancelDuringHashEndsTheTask()
{
    // A sparse 256 MiB file keeps the hash worker busy well past the cancel.
    const QString big = m_folder + QStringLiteral("/big.iso");
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(256) * 1048576));
    }
    CCloudUploadController controller;
    CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_FILES, QStringList { QStringLiteral("0"), big });
    QCOMPARE(controller.model()->rowCount(), 1);
    // QPointer turns null when the task is deleted, so the deletion can be checked without
    // touching a dead object.
    QPointer<CCloudTransferI> task = controller.model()->taskAt(0);
    controller.cancel(0);
    // The row goes once the worker has ended (at once, or when its end arrives); the task follows.
    QTRY_COMPARE_WITH_TIMEOUT(controller.model()->rowCount(), 0, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), kBound);
    // Hidden files are included, so a leftover whose name starts with a dot would be found too.
    QVERIFY(QDir(CCloudUtil::getUploadPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Row 0 of an empty list is one past the end and -1 is Qt's usual "no row"; every row action must
// ignore both.
void tst_CCloudTransferModel::invalidRowsAndEmptyListsDoNothing()
{
    CCloudDownloadController controller;
    QSignalSpy selection(&controller, &CCloudControllerI::checkStateChanged);
    controller.startAll();
    controller.pauseAll();
    for (int row : { -1, 0 }) {
        controller.start(row);
        controller.pause(row);
        controller.resume(row);
        controller.cancel(row);
        controller.retry(row);
    }
    QCOMPARE(controller.model()->rowCount(), 0);
    QCOMPARE(controller.checkState(), 0);
    // last() needs at least one entry, so the calls above must emit the selection state at least
    // once, even for an empty list.
    QCOMPARE(selection.last().at(0).toInt(), 0);
}

// The property names are what QML looks up. Comparing pointers shows that the context holds the
// controllers' own models. The engine is declared first and so outlives both controllers.
void tst_CCloudTransferModel::listsAreOfferedToTheView()
{
    QQmlEngine engine;
    CCloudUploadController upload;
    CCloudDownloadController download;
    upload.registerContext(engine.rootContext());
    download.registerContext(engine.rootContext());
    QCOMPARE(engine.rootContext()->contextProperty(QStringLiteral("cloudUploadModel")).value<QObject *>(), upload.model());
    QCOMPARE(engine.rootContext()->contextProperty(QStringLiteral("cloudDownloadModel")).value<QObject *>(), download.model());
}

// The named files do not exist, and neither does the folder sub. The controllers still ask for the
// parent folder, without checking the disk first.
void tst_CCloudTransferModel::openShowsTheFolder()
{
    UrlCatcher catcher;
    // From here on file URLs reach the catcher, so no real file manager is started. The handler
    // has to be removed before the catcher leaves its scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "handle");
    CCloudDownloadController controller;
    controller.open(m_folder + QStringLiteral("/deleted long ago.pdf"));
    CCloudHistoryController history;
    history.open(m_folder + QStringLiteral("/sub/x.txt"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, (QList<QUrl> { QUrl::fromLocalFile(m_folder), QUrl::fromLocalFile(m_folder + QStringLiteral("/sub")) }));
}

// Classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// after them.
QTEST_MAIN(tst_CCloudTransferModel)
#include "tst_ccloudtransfermodel.moc"
