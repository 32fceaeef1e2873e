// The file page's controller against the cloud API stand-in: quota line and upload quota, moves
// refused before any request, deletes guarded by running downloads, opening in the hall and room
// forms (with a real download queue), download expansion and the reduction of cloud names.
#include "cclouddownloadcontroller.h"
#include "ccloudfilechooser.h"
#include "ccloudfilecontroller.h"
#include "ccloudfilehandle.h"
#include "ccloudfilemodel.h"
#include "ccloudsortmodel.h"
#include "ccloudutil.h"
#include "cloudmessageids.h"
#include "cloudseed.h"
#include "httppeerprocess.h"
#include "transferfixture.h"
#include "treemodel.h"
#include "treenodedata.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace cloudtest;

namespace {

// Upper bound in milliseconds for waits on the peer. The waits end as soon as their condition
// holds, so a large value costs time only when a case fails.
constexpr int kBound = 30000;
// The peer is addressed by full path, so these carry the same "/gateway" prefix that
// initTestCase() puts into the client host. Change one and the other has to follow.
const QString kUsedPath = QStringLiteral("/gateway/basic/uploader/countCloudDiskSize");
const QString kMoveFilePath = QStringLiteral("/gateway/basic/uploader/moveFile");
const QString kMoveFolderPath = QStringLiteral("/gateway/basic/uploader/moveFileFolder");
const QString kDeleteFilePath = QStringLiteral("/gateway/basic/uploader/deleteFile");
const QString kDeleteFolderPath = QStringLiteral("/gateway/basic/uploader/delFileFolder");
const QString kDownloadPath = QStringLiteral("/gateway/basic/uploader/download");
const QString kWaitMessage = QStringLiteral("Please wait until the download is complete or cancel the download");

// Answers the file dialogs from the test.
class ScriptedChooser : public CCloudFileChooser
{
public:
    QString existingDirectory(const QString &, const QString &) override
    {
        ++directoryAsks;
        // An empty directory plays the user cancelling the dialog; the "cancelled dialog" row of
        // downloadEntries relies on it.
        return directory;
    }
    // An empty list is the cancelled dialog here too. The chooser hands over paths and no sizes.
    QStringList openFileNames(const QString &, const QString &) override { return files; }
    QString directory;
    QStringList files;
    int directoryAsks = 0;
};

// "Docs" holds "Term" with two files; "Pics" holds a 4 GiB + 1 byte file; two files at the top.
QJsonObject standardDisk()
{
    // Sizes travel as doubles because JSON numbers do. 4294967297 is 2^32 + 1, which a 32-bit size
    // would cut down to 1. "F1" has no file of its own: 102 and 103 lie one level further down in
    // "F2", which the download and delete cases build on.
    return seedCommand({ seedFolder("F1", "Docs", "0"), seedFolder("F2", "Term", "F1"), seedFolder("F3", "Pics", "0") },
        { seedFile("101", "notes.pdf", "0", 10), seedFile("102", "week1.docx", "F2", 20),
            seedFile("103", "week2.docx", "F2", 30), seedFile("104", "talk.mp4", "0", 40),
            seedFile("105", "huge.bin", "F3", 4294967297.0), seedFile("106", "read.txt", "0", 5) });
}

// Searches depth first, testing a node before its children, and gives an invalid index when no
// node has the id. An invalid parent stands for the root, so callers leave it out. qMax() turns a
// negative row count into an empty loop.
QModelIndex treeIndexOf(const TreeModel *model, const QString &id, const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < qMax(0, model->rowCount(parent)); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        auto *node = index.data(TreeModel::FolderDataRole).value<TreeNodeData *>();
        // A row without node data is skipped as a match, but its children are still searched.
        if (node && node->id() == id)
            return index;
        const QModelIndex below = treeIndexOf(model, id, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// Gives the row in the list model, the number that checkFile() and removeFile() take, or -1 when
// the id is not listed there. Look it up after opening the folder that holds the entry, not
// before.
int viewRowOf(const CCloudSortModel *list, const QString &id)
{
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->index(row, 0).data(CCloudFileModel::IdRole).toString() == id)
            return row;
    }
    return -1;
}

// Reads one member, chosen by the caller through a member pointer, from every entry of a download
// message. The order is kept, so comparing the result checks the order of the entries as well.
QStringList entryField(const QVariant &payload, QString CLOUD_FILE::*field)
{
    QStringList values;
    for (const QVariant &entry : payload.toList())
        values << entry.value<CLOUD_FILE>().*field;
    return values;
}

} // namespace

// One peer process and one chooser serve the whole run, while each case builds its own controller.
// A typical case loads a disk, arms its spies, calls the controller and then looks at three
// places: the signals, the posted messages and the requests the peer has logged.
class tst_CCloudFileController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void quotaLine_data();
    void quotaLine();
    void uploadQuota_data();
    void uploadQuota();
    void moveIntoHoldingFolderIsRefusedBeforeAnyRequest();
    void deleteWaitsForRunningDownloads();
    void openInRoom_data();
    void openInRoom();
    void uncachedHallFileDownloadsThenOpens();
    void downloadEntries_data();
    void downloadEntries();
    void cloudNamesStayInTheirFolders();

private:
    void load(const QJsonObject &disk);
    void check(const QStringList &ids);

    // Declared first and so destroyed last, after the controller and the peer.
    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_peer;
    // Null until load() or quotaLine() builds it, and dropped again by cleanup().
    std::unique_ptr<CCloudFileController> m_ctr;
    // Registered by address in initTestCase(). init() therefore assigns new contents to this
    // object instead of replacing it.
    ScriptedChooser m_chooser;
};

void tst_CCloudFileController::initTestCase()
{
    usePrivateXdg(m_home);
    qputenv("TZ", "Asia/Shanghai");
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    // Has to follow start(), because the URL is built from the origin of the running peer.
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
    CCloudFileChooser::setInstance(&m_chooser);
}

// Cases count requests from zero and append to the chooser's file list, so both the peer and the
// chooser must start fresh.
void tst_CCloudFileController::init()
{
    QVERIFY(m_peer->reset());
    m_chooser = ScriptedChooser();
    m_chooser.directory = m_home.path() + QStringLiteral("/chosen");
    QVERIFY(QDir().mkpath(m_chooser.directory));
}

// QTest runs this after a failed case too, so no controller outlives its case and hears the
// replies meant for the next one.
void tst_CCloudFileController::cleanup() { m_ctr.reset(); }

// Seeds the peer, builds the controller and returns once both the list and the quota have arrived.
// Peer settings that shape these replies, such as the quota in uploadQuota(), must be made before
// the call.
void tst_CCloudFileController::load(const QJsonObject &disk)
{
    QVERIFY(m_peer->command(disk));
    m_ctr = std::make_unique<CCloudFileController>();
    // Armed before the request, so an early reply is counted too.
    QSignalSpy used(m_ctr.get(), &CCloudFileController::cloudUsed);
    m_ctr->getCloudFile();
    // Every controller hears every reply: one of an earlier case's disk may still arrive first.
    const int rows = disk.value("folders").toArray().size() + disk.value("files").toArray().size()
        + disk.value("shares").toArray().size();
    // The row count alone cannot tell two disks apart: the one with file 201 and the one with file
    // 301 both have a single row. The ids decide. fileById() answers an unknown id with an item
    // whose fileId is empty.
    auto holdsDisk = [this, &disk, rows] {
        if (m_ctr->fileModel()->rowCount() != rows)
            return false;
        for (const QJsonValue &file : disk.value("files").toArray()) {
            if (m_ctr->fileModel()->fileById(file.toObject().value("fileId").toString()).fileId().isEmpty())
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(holdsDisk(), kBound);
    // The list and the quota come in separate replies. Without this wait an upload check could run
    // before the quota is known.
    QTRY_VERIFY_WITH_TIMEOUT(used.count() >= 1, kBound);
}

// Ticks entries of the folder that is open now. The row is looked up for each id, since the
// position in the list says nothing about the id.
void tst_CCloudFileController::check(const QStringList &ids)
{
    for (const QString &id : ids) {
        const int row = viewRowOf(m_ctr->listModel(), id);
        QVERIFY2(row >= 0, qPrintable(id));
        m_ctr->checkFile(row, true);
    }
}

void tst_CCloudFileController::quotaLine_data()
{
    QTest::addColumn<double>("used");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // 1610612736 is 1.5 * 2^30 and 53687091200 is 50 * 2^30, so the share is 1.5 / 50 = 0.03.
    QTest::newRow("1.5 GiB of 50 GiB") << 1610612736.0 << 53687091200.0 << "1.5G/50G" << 0.03;
    // The text shows 1.5 GiB as "1G", but the share is still taken from the exact total: 512 /
    // 1610612736 is about 3.18e-7, whereas dividing by the rounded 1 GiB would give about 4.77e-7.
    QTest::newRow("quota rounds down to whole GiB") << 512.0 << 1610612736.0 << "512B/1G" << 512.0 / 1610612736.0;
}

void tst_CCloudFileController::quotaLine()
{
    QFETCH(double, used);
    QFETCH(double, total);
    QFETCH(QString, text);
    QFETCH(double, value);
    QVERIFY(m_peer->set(kUsedPath,
        { { "json",
            QJsonObject {
                { "code", 200 }, { "data", QJsonObject { { "usedSize", used }, { "maxSize", total } } } } } }));
    // Built directly rather than through load(), because the quota signal is the only thing this
    // case waits for.
    m_ctr = std::make_unique<CCloudFileController>();
    QSignalSpy quota(m_ctr.get(), &CCloudFileController::cloudUsed);
    m_ctr->getCloudFile();
    QVERIFY(quota.wait(kBound));
    QCOMPARE(quota.first().at(0).toString(), text);
    // The tolerance is far below the 1.6e-7 between the exact and the rounded total in the second
    // row, so that mistake would still show.
    QVERIFY(qAbs(quota.first().at(1).toDouble() - value) < 1e-12);
}

void tst_CCloudFileController::uploadQuota_data()
{
    QTest::addColumn<double>("used");
    QTest::addColumn<double>("total");
    QTest::addColumn<QList<int>>("fileSizes");
    QTest::addColumn<QString>("tip"); // empty: nothing shown
    const QString added = QStringLiteral("Added to the transport list");
    const QString full = QStringLiteral("The personal cloud resource space is insufficient");
    // 100 + 1 = 101 reaches the quota without passing it, so the limit itself is allowed.
    QTest::newRow("exact fit") << 100.0 << 101.0 << QList<int> { 1 } << added;
    QTest::newRow("one byte over") << 100.0 << 100.0 << QList<int> { 1 } << full;
    // Either file of 2 bytes would fit into 3 on its own. Their sum of 4 does not, so the
    // selection is judged as a whole.
    QTest::newRow("two files summed over") << 0.0 << 3.0 << QList<int> { 2, 2 } << full;
    // 53687091199 + 1 is exactly 50 GiB. Together with the next row this pins the fallback quota
    // to the byte.
    QTest::newRow("quota 0 counts as 50 GiB, fits") << 53687091199.0 << 0.0 << QList<int> { 1 } << added;
    QTest::newRow("quota 0 counts as 50 GiB, over") << 53687091200.0 << 0.0 << QList<int> { 1 } << full;
    QTest::newRow("cancelled dialog") << 0.0 << 100.0 << QList<int> {} << QString();
}

void tst_CCloudFileController::uploadQuota()
{
    QFETCH(double, used);
    QFETCH(double, total);
    QFETCH(QList<int>, fileSizes);
    QFETCH(QString, tip);
    QVERIFY(m_peer->set(kUsedPath,
        { { "json",
            QJsonObject {
                { "code", 200 }, { "data", QJsonObject { { "usedSize", used }, { "maxSize", total } } } } } }));
    load(standardDisk());
    m_ctr->openFile(QStringLiteral("F1"), true);
    for (int i = 0; i < fileSizes.size(); ++i) {
        const QString path = m_home.path() + QStringLiteral("/up%1.pdf").arg(i);
        // The chooser returns only paths, so the controller can learn the sizes only from real
        // files of that length.
        QVERIFY(writeAll(path, QByteArray(fileSizes.at(i), 'u')));
        m_chooser.files << path;
    }
    CloudMessageSpy posted { DEF_CLOUD_UPLOAD_FILES };
    QSignalSpy tips(m_ctr.get(), &CCloudControllerI::errorString);
    m_ctr->addFile();
    // Checked without waiting: the tip and the upload message both have to be out when addFile()
    // returns.
    QCOMPARE(tips.count(), tip.isEmpty() ? 0 : 1);
    if (!tip.isEmpty())
        QCOMPARE(tips.first().at(0).toString(), tip);
    const bool accepted = tip == QLatin1String("Added to the transport list");
    QCOMPARE(posted.of(DEF_CLOUD_UPLOAD_FILES).size(), accepted ? 1 : 0);
    // The message starts with the id of the open folder, followed by the chosen paths in their
    // order.
    if (accepted)
        QCOMPARE(posted.of(DEF_CLOUD_UPLOAD_FILES).first().toStringList(), QStringList { "F1" } + m_chooser.files);
}

void tst_CCloudFileController::moveIntoHoldingFolderIsRefusedBeforeAnyRequest()
{
    load(standardDisk());
    m_ctr->openFile(QStringLiteral("F1"), true);
    m_ctr->openFile(QStringLiteral("F2"), true);
    check({ "102", "103" });
    // Called before treeIndexOf() searches the folder model for the targets.
    m_ctr->getMoveFolder(QString());
    QSignalSpy tips(m_ctr.get(), &CCloudControllerI::errorString);
    m_ctr->moveFiles(treeIndexOf(m_ctr->folderModel(), QStringLiteral("F2")));
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), QString::fromUtf8("移动的内容已存在该目录"));
    // Moving a single file by id meets the same refusal as moving the ticked rows.
    m_ctr->moveFile(treeIndexOf(m_ctr->folderModel(), QStringLiteral("F2")), QStringLiteral("102"));
    QCOMPARE(tips.count(), 2);

    // The same rows into "Pics" go out in one request and the list is read again.
    QSignalSpy listed(CCloudFileHandle::getInstance(), &CCloudFileHandle::cloudListRestult);
    // The rows are not ticked again, so the ticks have to survive the refused attempt.
    m_ctr->moveFiles(treeIndexOf(m_ctr->folderModel(), QStringLiteral("F3")));
    QVERIFY(listed.wait(kBound));
    QCOMPARE(m_peer->requests(kMoveFolderPath).size(), 0);
    const QList<QJsonObject> moves = m_peer->requests(kMoveFilePath);
    // Exactly one request also proves that the two refused moves sent nothing, since the log
    // covers the whole case.
    QCOMPARE(moves.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(moves.first().value("body").toString().toUtf8()).object();
    QCOMPARE(body.value("fileIds").toArray(), (QJsonArray { "102", "103" }));
    // The parent comes from the list read after the move, not from the request.
    QCOMPARE(m_ctr->fileModel()->fileById(QStringLiteral("103")).pid(), QStringLiteral("F3"));
}

void tst_CCloudFileController::deleteWaitsForRunningDownloads()
{
    load(standardDisk());
    CloudMessageSpy posted { DEF_CLOUD_DOWNLOAD_FILES };
    // No download queue exists in this case, so the download counts as running until the test
    // itself posts its end.
    m_ctr->downloadFile(QStringLiteral("102"), m_chooser.directory);
    QCOMPARE(m_ctr->downloadingIds(), QStringList { "102" });

    // The waiting notice arrives through msgString, not through the errorString that carries the
    // other tips.
    QSignalSpy hostMessages(m_ctr.get(), &CCloudControllerI::msgString);
    check({ "101", "F1" }); // "Docs" holds "Term", whose file downloads: one level below only
    m_ctr->openFile(QStringLiteral("F1"), true);
    check({ "F2" });
    m_ctr->removeFiles();
    QCOMPARE(hostMessages.count(), 1);
    QCOMPARE(hostMessages.first().at(0).toString(), kWaitMessage);
    // The single delete goes through the same guard, which makes this the second notice.
    m_ctr->removeFile(viewRowOf(m_ctr->listModel(), QStringLiteral("F2")));
    QCOMPARE(hostMessages.count(), 2);

    // The finished download frees the folder (1013), and the deletion goes out.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_DONE, QVariantMap { { "fileId", "102" } });
    QVERIFY(m_ctr->downloadingIds().isEmpty());
    QSignalSpy deleted(CCloudFileHandle::getInstance(), &CCloudFileHandle::deleteFolderResult);
    m_ctr->removeFiles();
    QVERIFY(deleted.wait(kBound));
    // Still two notices, so the third attempt passed the guard.
    QCOMPARE(hostMessages.count(), 2);
    QCOMPARE(m_peer->requests(kDeleteFolderPath).size(), 1);
    // File 101 was ticked in the top folder, but the deletion started inside "F1" sends no file
    // request.
    QCOMPARE(m_peer->requests(kDeleteFilePath).size(), 0);
}

void tst_CCloudFileController::openInRoom_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("tip");
    QTest::newRow("document goes to the room") << "102" << QString();
    QTest::newRow("video is refused") << "104"
                                      << "The file format is not supported";
    QTest::newRow("text is refused") << "106"
                                     << "The file format is not supported";
}

void tst_CCloudFileController::openInRoom()
{
    QFETCH(QString, id);
    QFETCH(QString, tip);
    load(standardDisk());
    // The mode has to be set before opening, as it decides between sending the file to the room
    // and refusing it.
    m_ctr->setRoomMode(true);
    CloudMessageSpy posted { DEF_CLOUD_OPEN_FILE, DEF_CLOUD_DOWNLOAD_FILES };
    QSignalSpy tips(m_ctr.get(), &CCloudControllerI::errorString);
    m_ctr->openFile(id, false);
    if (!tip.isEmpty()) {
        QCOMPARE(tips.count(), 1);
        QCOMPARE(tips.first().at(0).toString(), tip);
        // The open message is queued, so it could still be under way. Running the event loop first
        // makes the empty list a real proof.
        QCoreApplication::processEvents();
        QVERIFY(posted.messages.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(posted.messages.size(), 1, kBound); // 1100 is queued
    QCOMPARE(posted.messages.first().first, DEF_CLOUD_OPEN_FILE);
    const CloudFileItem item = m_ctr->fileModel()->fileById(id);
    // In a room the second field is the plain file name. In the hall it is the path of the cached
    // copy.
    QCOMPARE(posted.messages.first().second.toStringList(),
        (QStringList { item.map.value("fileUrl").toString(), item.fileName(), item.map.value("fileMd5").toString() }));
    QCOMPARE(tips.count(), 0);
    QCOMPARE(m_peer->requests(kDownloadPath + QStringLiteral("?id=") + id).size(), 0);
}

void tst_CCloudFileController::uncachedHallFileDownloadsThenOpens()
{
    constexpr qint64 kSize = 1500000; // two ranges
    // The 7 selects the byte pattern the peer serves. patternBytes(7, kSize) below rebuilds the
    // same content for the comparison.
    load(seedCommand({}, { seedFile("201", "slides.pdf", "0", double(kSize), 7) }));
    // Must exist before openFile(), because the queue is what turns the download message into
    // requests.
    CCloudDownloadController queue;
    CloudMessageSpy posted { DEF_CLOUD_OPEN_FILE };
    QSignalSpy tips(m_ctr.get(), &CCloudControllerI::errorString);
    m_ctr->openFile(QStringLiteral("201"), false);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), QStringLiteral("Added to the transport list"));
    QTRY_COMPARE_WITH_TIMEOUT(posted.messages.size(), 1, kBound);

    const QByteArray bytes = patternBytes(7, kSize);
    const QString md5 = md5Of(bytes);
    // The cached copy is named after the MD5 of its content plus the extension, not after the
    // cloud name.
    const QString cached = CCloudUtil::getFileCachePath() + QLatin1Char('/') + md5 + QStringLiteral(".pdf");
    QCOMPARE(posted.messages.first().second.toStringList(), (QStringList { "http://store.invalid/201", cached, md5 }));
    QCOMPARE(readAll(cached), bytes);
    QVERIFY(m_ctr->downloadingIds().isEmpty());

    // Cached now: the second open goes out at once, without another download.
    const int requestsBefore = m_peer->requests(kDownloadPath + QStringLiteral("?id=201")).size();
    m_ctr->openFile(QStringLiteral("201"), false);
    QTRY_COMPARE_WITH_TIMEOUT(posted.messages.size(), 2, kBound);
    QCOMPARE(posted.messages.at(1).second.toStringList().at(1), cached);
    // Compared with the earlier count instead of a fixed number, because one download takes
    // several requests.
    QCOMPARE(m_peer->requests(kDownloadPath + QStringLiteral("?id=201")).size(), requestsBefore);
}

void tst_CCloudFileController::downloadEntries_data()
{
    QTest::addColumn<QString>("id"); // empty: the checked rows of the top folder
    QTest::addColumn<QString>("dir"); // "@" stands for the chosen folder
    QTest::addColumn<QString>("chooserAnswer");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::newRow("folder with a sub-folder of two files")
        << "F1"
        << "@"
        << "@" << QStringList { "102", "103" } << QList<qint64> { 20, 30 };
    QTest::newRow("row of 4 GiB + 1 byte") << "105"
                                           << "@"
                                           << "@" << QStringList { "105" } << QList<qint64> { 4294967297 };
    QTest::newRow("QML folder URL") << "101"
                                    << "file://@"
                                    << "" << QStringList { "101" } << QList<qint64> { 10 };
    QTest::newRow("empty dir asks the dialog") << "101"
                                               << ""
                                               << "@" << QStringList { "101" } << QList<qint64> { 10 };
    QTest::newRow("cancelled dialog") << "101"
                                      << ""
                                      << "" << QStringList() << QList<qint64>();
    // The rows are ticked as 106, F1, 101, yet the entries are expected in another order, with the
    // folder replaced by its two files.
    QTest::newRow("checked rows, files of checked folders")
        << ""
        << ""
        << "@" << QStringList { "101", "102", "103", "106" } << QList<qint64> { 10, 20, 30, 5 };
}

void tst_CCloudFileController::downloadEntries()
{
    QFETCH(QString, id);
    QFETCH(QString, dir);
    QFETCH(QString, chooserAnswer);
    QFETCH(QStringList, ids);
    QFETCH(QList<qint64>, sizes);
    load(standardDisk());
    // Copied first, because the next line overwrites the chooser's directory with the answer of
    // the row.
    const QString folder = m_chooser.directory;
    m_chooser.directory = chooserAnswer.replace(QLatin1Char('@'), folder);
    CloudMessageSpy posted { DEF_CLOUD_DOWNLOAD_FILES };
    if (id.isEmpty()) {
        check({ "106", "F1", "101" });
        m_ctr->downloadFiles();
    } else {
        m_ctr->downloadFile(id, dir.replace(QLatin1Char('@'), folder));
    }
    if (ids.isEmpty()) {
        QVERIFY(posted.messages.isEmpty());
        return;
    }
    QCOMPARE(posted.messages.size(), 1);
    const QVariant payload = posted.messages.first().second;
    QCOMPARE(entryField(payload, &CLOUD_FILE::fileId), ids);
    QList<qint64> gotSizes;
    for (const QVariant &entry : payload.toList()) {
        const CLOUD_FILE file = entry.value<CLOUD_FILE>();
        gotSizes << file.fileSize;
        // Files from sub-folders land directly in the chosen folder: 102 from "F2" becomes
        // "week1.docx" there, with no "Term" in between.
        QCOMPARE(file.filePath, folder + QLatin1Char('/') + file.fileName);
        QCOMPARE(file.fileMd5, m_ctr->fileModel()->fileById(file.fileId).map.value("fileMd5").toString());
    }
    QCOMPARE(gotSizes, sizes);
    QCOMPARE(m_ctr->downloadingIds(), ids);
}

void tst_CCloudFileController::cloudNamesStayInTheirFolders()
{
    const QString md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    QJsonObject evil = seedFile("301", "../../escape.pdf", "0", 9);
    // Replaces the seeded identifier with a known value, so the name of the cached copy can be
    // worked out below.
    evil.insert("identifier", md5);
    load(seedCommand({}, { evil }));

    CloudMessageSpy posted { DEF_CLOUD_DOWNLOAD_FILES };
    m_ctr->downloadFile(QStringLiteral("301"), m_chooser.directory);
    QCOMPARE(posted.messages.size(), 1);
    const CLOUD_FILE entry = posted.messages.first().second.toList().first().value<CLOUD_FILE>();
    // Joining the raw name would lead two levels above the chosen folder.
    QCOMPARE(QFileInfo(entry.filePath).absolutePath(), m_chooser.directory);
    // Frees the file again. Otherwise the guard for running downloads would refuse the deletion
    // below. The payload is the bare id, while the "done" message carries a map.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_DELETED, QStringLiteral("301"));

    // Deleting the file clears its cached copies inside the cache, and nothing the raw name points at.
    const QString cache = CCloudUtil::getFileCachePath();
    const QString outside = QDir::cleanPath(cache + QStringLiteral("/../../escape.pdf"));
    const QString byMd5 = cache + QLatin1Char('/') + md5 + QStringLiteral(".pdf");
    const QString byName
        = CCloudUtil::joinInFolder(cache, CCloudUtil::safeFileName(QStringLiteral("../../escape.pdf")));
    // All three files must exist beforehand, or the checks after the deletion would prove nothing.
    for (const QString &path : { outside, byMd5, byName })
        QVERIFY(writeAll(path, "cached"));
    check({ "301" });
    QSignalSpy deleted(CCloudFileHandle::getInstance(), &CCloudFileHandle::deleteFileResult);
    m_ctr->removeFiles();
    QVERIFY(deleted.wait(kBound));
    QVERIFY(deleted.first().at(0).toBool());
    QVERIFY(!QFileInfo::exists(byMd5));
    QVERIFY(!QFileInfo::exists(byName));
    QVERIFY(QFileInfo::exists(outside));
}

QTEST_MAIN(tst_CCloudFileController)
#include "tst_ccloudfilecontroller.moc"
