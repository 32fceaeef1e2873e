/*
 * Drives the cloud file handle over real HTTP against a scripted peer process and checks both
 * ends: the JSON the peer receives and the signals and rows that come back. Before each case the
 * peer is reset and seeded with the same small disk, so cases may move and delete freely. A case
 * arms a signal spy, calls the handle, waits for the signal and, where needed, reads the peer's
 * request log. The peer, the handle and the captured log are shared by the whole run, which is why
 * cases compare log lines as differences. At the end the log is searched for the session token.
 */
#include "ccloudfilehandle.h"
#include "cloudlogcapture.h"
#include "httppeerprocess.h"
#include "replylimits.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

// A distinctive text, so that finding it in the log can only mean that the token itself was
// written there.
const QString kToken = QStringLiteral("tok-cloud-0815");
// Part of the client host and so of every path the peer sees. The data rows leave it out and the
// cases put it in front.
const QString kGateway = QStringLiteral("/gateway");
// "2024-03-01 08:00:00" in Asia/Shanghai (UTC+8, no daylight saving).
constexpr qint64 kMarch1 = 1709251200000;
// One day has 86400000 ms, so this is 08:00 on the following day, the update time that file()
// gives its entries.
constexpr qint64 kMarch2 = kMarch1 + 86400000;

// The keys, odd spelling included, are those of the service and must stay as they are;
// exactBodies() expects "folderParentidd" in requests too. A parent of "0" puts the folder at the
// top level.
QJsonObject folder(const char *id, const char *name, const char *pid, const char *time = "2024-03-01 08:00:00")
{
    return { { "folderId", id }, { "folderName", QString::fromUtf8(name) }, { "folderParentidd", pid },
             { "folderUpdatetime", time } };
}

// The size is a QJsonValue so that a seed can give it as a number or as text; both forms occur
// below. The identifier is the id padded on the left to 32 characters: "102" becomes 29 times "a"
// followed by "102".
QJsonObject file(const char *id, const char *name, const char *folderId, const QJsonValue &size)
{
    return { { "fileId", id },
             { "fileName", QString::fromUtf8(name) },
             { "folderId", folderId },
             { "accLocation", QStringLiteral("http://store.invalid/%1").arg(QLatin1String(id)) },
             { "identifier", QStringLiteral("%1").arg(QLatin1String(id), 32, QLatin1Char('a')) },
             { "totalSize", size },
             { "updateTime", "2024-03-02 08:00:00" } };
}

// Three levels under "Docs", files at every level, a second top folder, a top file and two shares:
// one folder share ("shareType" the text "2") and one whose "shareType" is the number 2 (a file).
QJsonObject seedCommand()
{
    return {
        { "cmd", "seed" },
        { "folders",
          QJsonArray { folder("10", "Docs", "0"), folder("11", "Term 1", "10"), folder("12", "Week 1", "11"),
                       folder("20", "Pics", "0") } },
        { "files",
          QJsonArray { file("100", "root.txt", "0", 5), file("101", "syllabus.pdf", "10", 1024),
                       file("102", "w1.pptx", "12", 4294967297.0), file("103", "t1.docx", "11", "2048"),
                       file("104", "t2.docx", "11", 10) } },
        { "shares",
          QJsonArray { QJsonObject { { "shareId", 900 }, { "shareType", "2" }, { "shareFolderid", "F9" },
                                     { "shareFileid", "" }, { "shareFilename", "Shared folder" },
                                     { "shareTime", "2024-03-01 08:00:00" }, { "shareName", QStringLiteral("李老师") },
                                     { "shareFilesize", 0 } },
                       QJsonObject { { "shareId", 901 }, { "shareType", 2 }, { "shareFolderid", "F8" },
                                     { "shareFileid", "X1" }, { "shareFilename", "number two.pdf" },
                                     { "shareTime", "2024-03-02 08:00:00" }, { "shareName", "Wang" },
                                     { "shareFilesize", "77" } } } },
    };
}

QString rowKey(const QVariant &row)
{
    const QVariantMap map = row.toMap();
    return QStringLiteral("%1<%2%3%4").arg(map.value("fileId").toString(), map.value("pid").toString(),
                                          map.value("is_folder").toBool() ? QStringLiteral("/") : QString(),
                                          map.value("status").toInt() == 2 ? QStringLiteral("*") : QString());
}

} // namespace

class tst_CCloudFileHandle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void listFlattensTreeInPreOrder();
    void listWithOnlyShares();
    void listAndUsedFailuresEmitNothing();
    void usedSpace();
    void exactBodies_data();
    void exactBodies();
    void changesReachTheDisk();
    void newFolderKeepsItsIndex();
    void renameTexts_data();
    void renameTexts();
    void numbersBeyondRangeDropTheirRow_data();
    void numbersBeyondRangeDropTheirRow();
    void shareNotice_data();
    void shareNotice();
    void repliesPastTheLimitsFail_data();
    void repliesPastTheLimitsFail();

private:
    // Requests the list and gives its rows. A timeout and an empty list both give an empty result,
    // so callers compare the rows they expect.
    QVariantList list();
    std::unique_ptr<HttpPeerProcess> m_peer;
    // The shared instance, not owned here and not deleted by the test.
    CCloudFileHandle *m_handle = nullptr;
};

void tst_CCloudFileHandle::initTestCase()
{
    // Comes first, so that the token search in cleanupTestCase() covers everything the handle
    // logs.
    cloudtest::installLogCapture();
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library read the changed TZ, so that times without an offset are taken as
    // Shanghai time on any machine.
    tzset();
    qApp->setProperty("token", kToken);
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
    m_handle = CCloudFileHandle::getInstance();
    // A second call has to give the same object, since the spies on this pointer would otherwise
    // miss signals of another one.
    QCOMPARE(CCloudFileHandle::getInstance(), m_handle);
}

// Seeding after the reset gives each case the same disk, whatever the case before it moved,
// renamed or deleted.
void tst_CCloudFileHandle::init()
{
    QVERIFY(m_peer->reset());
    QVERIFY(m_peer->command(seedCommand()));
}

void tst_CCloudFileHandle::cleanupTestCase()
{
    // Runs after the last case and so covers the requests of the whole run, failed ones included.
    QCOMPARE(cloudtest::linesWith(kToken), QStringList());
    m_peer.reset();
}

QVariantList tst_CCloudFileHandle::list()
{
    // Armed before the request goes out. The rows are the first argument of the first signal.
    QSignalSpy listed(m_handle, &CCloudFileHandle::cloudListRestult);
    m_handle->getCloudList();
    if (!listed.wait(10000))
        return {};
    return listed.first().first().toList();
}

void tst_CCloudFileHandle::listFlattensTreeInPreOrder()
{
    const QVariantList rows = list();
    QStringList keys;
    for (const QVariant &row : rows)
        keys.append(rowKey(row));
    // id<pid, "/" folder, "*" share: subfolders before files at every level, then top files, then shares.
    const QStringList expected { "10<0/",  "11<10/", "12<11/", "102<12", "103<11", "104<11",
                                 "101<10", "20<0/",  "100<0",  "F9<0/*", "X1<0*" };
    QCOMPARE(keys, expected);

    const QVariantMap docs = rows.at(0).toMap();
    QCOMPARE(docs.value("fileName").toString(), QStringLiteral("Docs"));
    QCOMPARE(docs.value("fileUpdateTime").toLongLong(), kMarch1); // local time, TZ pinned
    QCOMPARE(docs.value("status").toInt(), 1);
    // A folder row lacks the key altogether, rather than holding an empty address.
    QVERIFY(!docs.contains("fileUrl"));

    // The positions used from here on follow the expected list above: 3 is file 102, 4 is file
    // 103, and 9 and 10 are the shares.
    const QVariantMap big = rows.at(3).toMap();
    // 2^32 + 1 would come out as 1 if the size passed through 32 bits anywhere.
    QCOMPARE(big.value("fileSize").toLongLong(), qint64(4294967297));
    QCOMPARE(big.value("fileUrl").toString(), QStringLiteral("http://store.invalid/102"));
    QCOMPARE(big.value("fileMd5").toString(), QStringLiteral("102").rightJustified(32, QLatin1Char('a')));
    QCOMPARE(big.value("fileUpdateTime").toLongLong(), kMarch2);
    QCOMPARE(rows.at(4).toMap().value("fileSize").toLongLong(), qint64(2048)); // numeric text

    const QVariantMap folderShare = rows.at(9).toMap();
    QCOMPARE(folderShare.value("fileName").toString(), QStringLiteral("Shared folder"));
    QCOMPARE(folderShare.value("shareId").toLongLong(), qint64(900));
    QCOMPARE(folderShare.value("sharePerson").toString(), QStringLiteral("李老师"));
    QCOMPARE(folderShare.value("fileUpdateTime").toLongLong(), kMarch1);
    // This share gives its type as the number 2 and its size as the text "77". The type makes it a
    // file, because only the text "2" marks a folder, while the size is read as a number all the
    // same.
    const QVariantMap fileShare = rows.at(10).toMap();
    QCOMPARE(fileShare.value("fileSize").toLongLong(), qint64(77));
    QCOMPARE(fileShare.value("shareId").toLongLong(), qint64(901));
}

void tst_CCloudFileHandle::listWithOnlyShares()
{
    const QString path = kGateway + QStringLiteral("/basic/uploader/selectFileList");
    // The reply has no folder or file list at all. Missing lists count as empty and must not cost
    // the shares their rows.
    const QJsonObject reply { { "code", 200 },
                              { "data",
                                QJsonObject { { "shareList",
                                                QJsonArray { QJsonObject { { "shareId", 5 },
                                                                           { "shareType", "1" },
                                                                           { "shareFileid", "S5" },
                                                                           { "shareTime", "not a time" } } } } } } };
    QVERIFY(m_peer->set(path, { { "json", reply } }));
    const QVariantList rows = list();
    QCOMPARE(rows.size(), 1);
    const QVariantMap row = rows.first().toMap();
    // The share names no parent, so it is put at the top level.
    QCOMPARE(row.value("pid").toString(), QStringLiteral("0"));
    QCOMPARE(row.value("status").toInt(), 2);
    QCOMPARE(row.value("fileId").toString(), QStringLiteral("S5"));
    QCOMPARE(row.value("fileUpdateTime").toLongLong(), qint64(0)); // a time of another form reads as 0
}

void tst_CCloudFileHandle::listAndUsedFailuresEmitNothing()
{
    // Two kinds of failure: a body that is not JSON for the list, and well-formed JSON with an
    // error code for the quota.
    QVERIFY(m_peer->set(kGateway + QStringLiteral("/basic/uploader/selectFileList"), { { "body", "<html>" } }));
    QVERIFY(m_peer->set(kGateway + QStringLiteral("/basic/uploader/countCloudDiskSize"),
                        { { "json", QJsonObject { { "code", 500 }, { "errorMsg", "down" } } } }));
    QSignalSpy listed(m_handle, &CCloudFileHandle::cloudListRestult);
    QSignalSpy used(m_handle, &CCloudFileHandle::cloudUserdRS);
    // The captured log grows over the whole run, so the case counts from what is already there.
    const int failuresBefore = cloudtest::linesWith(QStringLiteral("getCloudList err")).size();
    m_handle->getCloudList();
    m_handle->getCloudUsed();
    // A failed list emits nothing to wait for. The log line is the sign that its reply has been
    // handled.
    QTRY_COMPARE_WITH_TIMEOUT(cloudtest::linesWith(QStringLiteral("getCloudList err")).size(), failuresBefore + 1,
                              10000);
    // Makes sure the quota request has really gone out; without it the missing signal would prove
    // nothing.
    QVERIFY(m_peer->waitForRequests(kGateway + QStringLiteral("/basic/uploader/countCloudDiskSize"), 1));
    QVERIFY(cloudtest::linesWith(QStringLiteral("getCloudList err")).last().contains(QStringLiteral("loginFlag")));
    // Both replies handled: each released its manager. Neither produced a signal.
    QTRY_VERIFY_WITH_TIMEOUT(m_handle->findChildren<QNetworkAccessManager *>().isEmpty(), 10000);
    // Read only after the managers are gone, when neither reply can emit any more.
    QCOMPARE(listed.size(), 0);
    QCOMPARE(used.size(), 0);
}

void tst_CCloudFileHandle::usedSpace()
{
    QSignalSpy used(m_handle, &CCloudFileHandle::cloudUserdRS);
    m_handle->getCloudUsed();
    QVERIFY(used.wait(10000));
    // The sum is 4294970384, beyond 32 bits, and includes the 2048 that the seed gives as text.
    QCOMPARE(used.first().at(0).toLongLong(), qint64(5 + 1024 + 4294967297 + 2048 + 10));
    // 50 * 2^30 bytes, the quota the peer reports when a case sets none.
    QCOMPARE(used.first().at(1).toLongLong(), qint64(53687091200));
}

// Bodies are compared as text, so spacing and key order count as well as content. QJsonObject
// writes its keys sorted, so "destId" comes before "sourceIds" whatever the order of insertion.
void tst_CCloudFileHandle::exactBodies_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::newRow("list") << "list" << "/basic/uploader/selectFileList" << R"({"loginFlag":6})";
    QTest::newRow("used space") << "used" << "/basic/uploader/countCloudDiskSize" << "{}";
    QTest::newRow("new folder") << "newFolder" << "/basic/uploader/newFileFolder"
                                << R"({"folderName":"新建文件夹","folderParentidd":"10","loginFlag":6})";
    // Unlike the others, this body is in the indented form of QJsonDocument, with four spaces per
    // level and a line break at the end.
    QTest::newRow("file rename, indented") << "fileRename" << "/basic/uploader/fileRename"
                                           << "{\n    \"filename\": \"plan.pdf\",\n    \"id\": \"101\"\n}\n";
    QTest::newRow("folder rename") << "folderRename" << "/basic/uploader/changeFileFolder"
                                   << R"({"folderId":"11","folderName":"Term A","folderParentidd":"10"})";
    QTest::newRow("move files") << "moveFile" << "/basic/uploader/moveFile"
                                << R"({"fileIds":["100","101"],"folderId":"20"})";
    // The ids keep the order of the call: 12 before 11, not sorted.
    QTest::newRow("move folders") << "moveFolder" << "/basic/uploader/moveFileFolder"
                                  << R"({"destId":"20","sourceIds":["12","11"]})";
    QTest::newRow("delete files") << "deleteFile" << "/basic/uploader/deleteFile" << R"({"fileIds":["104","100"]})";
    QTest::newRow("delete folders") << "deleteFolder" << "/basic/uploader/delFileFolder" << R"({"folderIds":["20"]})";
    // Folders and files share one path and differ in the key, "folderId" or "fileId". The single
    // id is still sent as an array, while the share id is a plain number.
    QTest::newRow("accept a folder") << "acceptFolder" << "/basic/uploader/acceptFile"
                                     << R"({"folderId":["F9"],"shareId":900})";
    QTest::newRow("accept a file") << "acceptFile" << "/basic/uploader/acceptFile"
                                   << R"({"fileId":["X1"],"shareId":901})";
    QTest::newRow("ignore") << "ignore" << "/basic/uploader/ignoreFile" << R"({"shareId":901})";
}

void tst_CCloudFileHandle::exactBodies()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QString, body);
    // Every operation answers with exactly one of these; its first argument is the outcome.
    const int sentBefore = m_peer->requests(kGateway + path).size();
    // Created inside the chosen branch, because the signal to watch depends on the operation. The
    // pointer keeps the spy alive after the branch ends.
    std::unique_ptr<QSignalSpy> spy;
    // A generic lambda, since the signals have different argument lists and therefore different
    // pointer types. Each branch calls it before the operation, so the answer cannot slip past.
    auto watch = [&](auto signal) { spy = std::make_unique<QSignalSpy>(m_handle, signal); };
    // An invalid index will do here; newFolderKeepsItsIndex() checks that a real one is passed
    // back.
    const QModelIndex none;
    if (operation == "list") {
        watch(&CCloudFileHandle::cloudListRestult);
        m_handle->getCloudList();
    } else if (operation == "used") {
        watch(&CCloudFileHandle::cloudUserdRS);
        m_handle->getCloudUsed();
    } else if (operation == "newFolder") {
        watch(&CCloudFileHandle::creatFolderResult);
        m_handle->creatFolder(QStringLiteral("10"), QStringLiteral("新建文件夹"), none);
    } else if (operation == "fileRename") {
        watch(&CCloudFileHandle::changeFileNameResult);
        m_handle->changeFileName(QStringLiteral("101"), QStringLiteral("plan.pdf"));
    } else if (operation == "folderRename") {
        watch(&CCloudFileHandle::changeFolderNameResult);
        m_handle->changeFolderName(QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("Term A"));
    } else if (operation == "moveFile") {
        watch(&CCloudFileHandle::moveFileResult);
        m_handle->moveFile({ QStringLiteral("100"), QStringLiteral("101") }, QStringLiteral("20"));
    } else if (operation == "moveFolder") {
        watch(&CCloudFileHandle::moveFolderResult);
        m_handle->moveFolder({ QStringLiteral("12"), QStringLiteral("11") }, QStringLiteral("20"));
    } else if (operation == "deleteFile") {
        watch(&CCloudFileHandle::deleteFileResult);
        m_handle->deleteFile({ QStringLiteral("104"), QStringLiteral("100") });
    } else if (operation == "deleteFolder") {
        watch(&CCloudFileHandle::deleteFolderResult);
        m_handle->deleteFolder({ QStringLiteral("20") });
    } else if (operation == "acceptFolder") {
        watch(&CCloudFileHandle::acceptFileRS);
        m_handle->acceptFile({ QStringLiteral("F9") }, 900, true);
    } else if (operation == "acceptFile") {
        watch(&CCloudFileHandle::acceptFileRS);
        m_handle->acceptFile({ QStringLiteral("X1") }, 901, false);
    } else if (operation == "ignore") {
        watch(&CCloudFileHandle::ignoreFileRS);
        m_handle->ignoreFile(QStringLiteral("X1"), 901);
    }
    // Still null when a data row names an operation that no branch knows, so a typing error in the
    // table fails here.
    QVERIFY(spy);
    QVERIFY(spy->wait(10000));
    const QVariant outcome = spy->first().first();
    // The list, the quota and a new folder answer with data instead of a bool. For those the
    // arrival of the signal is enough, and only a bool can report a refusal.
    if (outcome.type() == QVariant::Bool)
        QVERIFY2(outcome.toBool(), "the stand-in refused the request");
    // Counting from the number taken before the call makes sure that the last entry read below
    // belongs to this operation.
    QVERIFY(m_peer->waitForRequests(kGateway + path, sentBefore + 1));
    const QJsonObject request = m_peer->requests(kGateway + path).last();
    QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(request.value("body").toString(), body);
}

void tst_CCloudFileHandle::changesReachTheDisk()
{
    QSignalSpy moved(m_handle, &CCloudFileHandle::moveFolderResult);
    m_handle->moveFolder({ QStringLiteral("12") }, QStringLiteral("20"));
    QVERIFY(moved.wait(10000));
    QCOMPARE(moved.first(), (QVariantList { true, QString() }));

    QSignalSpy deleted(m_handle, &CCloudFileHandle::deleteFileResult);
    // 100 exists on the seeded disk and "nope" does not.
    m_handle->deleteFile({ QStringLiteral("100"), QStringLiteral("nope") });
    QVERIFY(deleted.wait(10000));
    QCOMPARE(deleted.first().at(0).toBool(), false); // one unknown id refuses the whole request
    // The signal returns the ids that were asked for, the existing one included, although nothing
    // was deleted.
    QCOMPARE(deleted.first().at(1).toStringList(), (QStringList { "100", "nope" }));
    QCOMPARE(deleted.first().at(2).toString(), QStringLiteral("no such file"));

    QSignalSpy ignored(m_handle, &CCloudFileHandle::ignoreFileRS);
    m_handle->ignoreFile(QStringLiteral("F9"), 900);
    QVERIFY(ignored.wait(10000));
    QCOMPARE(ignored.first(), (QVariantList { true, QStringLiteral("F9") }));
    m_handle->ignoreFile(QStringLiteral("F9"), 900); // already gone
    // The same spy waits for one more signal, which is why the next line reads last() and not
    // first().
    QVERIFY(ignored.wait(10000));
    QCOMPARE(ignored.last(), (QVariantList { false, QString() }));

    QStringList keys;
    for (const QVariant &row : list())
        keys.append(rowKey(row));
    // Folder 12 has moved from 11 to 20 and taken file 102 with it. File 100 is still there
    // because its deletion was refused with the unknown id, and the ignored share F9 is gone.
    const QStringList expected { "10<0/", "11<10/", "103<11", "104<11", "101<10", "20<0/", "12<20/", "102<12",
                                 "100<0", "X1<0*" };
    QCOMPARE(keys, expected);
}

void tst_CCloudFileHandle::newFolderKeepsItsIndex()
{
    // Any model would do. The handle has to carry the index through the request unchanged, and row
    // 1 tells it apart from a default first row.
    QStringListModel model({ QStringLiteral("a"), QStringLiteral("b") });
    const QModelIndex picked = model.index(1, 0);
    QSignalSpy created(m_handle, &CCloudFileHandle::creatFolderResult);
    m_handle->creatFolder(QStringLiteral("11"), QStringLiteral("Week 2"), picked);
    QVERIFY(created.wait(10000));
    const QVariantMap row = created.first().at(0).toMap();
    // The caller can tell by the index which tree node the new folder belongs under, even though
    // the answer arrives later.
    QCOMPARE(created.first().at(1).value<QModelIndex>(), picked);
    QCOMPARE(row.value("pid").toString(), QStringLiteral("11"));
    QCOMPARE(row.value("fileName").toString(), QStringLiteral("Week 2"));
    QCOMPARE(row.value("is_folder").toBool(), true);
    QCOMPARE(row.value("status").toInt(), 1);
    // The id comes with the peer's reply, so the test can only ask that there is one.
    QVERIFY(!row.value("fileId").toString().isEmpty());
    // The creation time changes from run to run, so it is compared with a fixed earlier moment
    // instead of an exact value.
    QVERIFY(row.value("fileUpdateTime").toLongLong() > kMarch1);

    m_handle->creatFolder(QStringLiteral("11"), QStringLiteral("Week 1"), picked); // a sibling has the name
    QVERIFY(created.wait(10000));
    // A refusal is reported by an empty map in place of the row, and the index still comes back
    // with it.
    QCOMPARE(created.last().at(0).toMap(), QVariantMap());
    QCOMPARE(created.last().at(1).value<QModelIndex>(), picked);
}

void tst_CCloudFileHandle::renameTexts_data()
{
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("err"); // empty: success
    QTest::newRow("file renamed") << false << "103" << "t3.docx" << "";
    // File 104 in the same folder already has this name. A taken name has its own code, 2004, and
    // its own text; other failures share the general one.
    QTest::newRow("file name taken: 2004") << false << "103" << "t2.docx" << QStringLiteral("文件名重复");
    QTest::newRow("unknown file: other code") << false << "999" << "x.docx" << QStringLiteral("文件重命名失败");
    QTest::newRow("folder renamed") << true << "12" << "Week A" << "";
    // Folder 10 already has this name at the same level. The folder texts differ from the file
    // texts, so mixing up the two handlers would show.
    QTest::newRow("folder name taken: 2004") << true << "20" << "Docs" << QStringLiteral("文件夹名重复");
    QTest::newRow("unknown folder: other code") << true << "999" << "X" << QStringLiteral("文件夹重命名失败");
}

void tst_CCloudFileHandle::renameTexts()
{
    QFETCH(bool, isFolder);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, err);
    std::unique_ptr<QSignalSpy> result;
    if (isFolder) {
        result = std::make_unique<QSignalSpy>(m_handle, &CCloudFileHandle::changeFolderNameResult);
        // The spy in each branch is armed before the call, and the two signals carry the same four
        // arguments, so one pair of comparisons below serves both.
        m_handle->changeFolderName(id, QStringLiteral("0"), name);
    } else {
        result = std::make_unique<QSignalSpy>(m_handle, &CCloudFileHandle::changeFileNameResult);
        m_handle->changeFileName(id, name);
    }
    QVERIFY(result->wait(10000));
    // Success returns the id and the new name with an empty text. Failure leaves both empty, so a
    // receiver cannot take the refused name for the valid one.
    if (err.isEmpty())
        QCOMPARE(result->first(), (QVariantList { true, id, name, QString() }));
    else
        QCOMPARE(result->first(), (QVariantList { false, QString(), QString(), err }));
}

void tst_CCloudFileHandle::numbersBeyondRangeDropTheirRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QJsonObject>("bad");
    // 1e300 is far above the 64-bit maximum of about 9.22e18, and converting such a double to an
    // integer is undefined in C++. The range has to be checked before the conversion.
    QTest::newRow("file size beyond 64 bits") << "file" << QJsonObject { { "fileId", "bad" }, { "totalSize", 1e300 } };
    QTest::newRow("file size as text beyond 64 bits")
        << "file" << QJsonObject { { "fileId", "bad" }, { "totalSize", "99999999999999999999" } };
    // -5 would fit into 64 bits. It is dropped because a size cannot be negative.
    QTest::newRow("negative file size") << "file" << QJsonObject { { "fileId", "bad" }, { "totalSize", -5 } };
    // The share list is held to the same limits: -1e19 lies below the smallest 64-bit value, about
    // -9.22e18.
    QTest::newRow("share id beyond 64 bits")
        << "shareList" << QJsonObject { { "shareId", -1e19 }, { "shareFileid", "bad" } };
    QTest::newRow("share size beyond 64 bits")
        << "shareList" << QJsonObject { { "shareId", 8 }, { "shareFileid", "bad" }, { "shareFilesize", 1e19 } };
}

// The list keeps every other row; the quota is not reported at all.
void tst_CCloudFileHandle::numbersBeyondRangeDropTheirRow()
{
    QFETCH(QString, list);
    QFETCH(QJsonObject, bad);
    // One good row in each list. The bad one is put in front of it, so a reader that stopped at
    // the first bad row would lose the good one and fail the comparison.
    QJsonArray files { QJsonObject { { "fileId", "ok" }, { "totalSize", 5 } } };
    QJsonArray shares { QJsonObject { { "shareId", 7 }, { "shareFileid", "okShare" }, { "shareFilesize", "9" } } };
    (list == "file" ? files : shares).prepend(bad);
    const QJsonObject data { { "file", files }, { "shareList", shares } };
    QVERIFY(m_peer->set(kGateway + QStringLiteral("/basic/uploader/selectFileList"),
                        { { "json", QJsonObject { { "code", 200 }, { "data", data } } } }));
    const int droppedBefore = cloudtest::linesWith(QStringLiteral("cloud: dropped an item")).size();
    QStringList ids;
    // Written with this-> because the fetched column "list" hides the method of the same name.
    for (const QVariant &row : this->list())
        ids.append(row.toMap().value("fileId").toString());
    QCOMPARE(ids, (QStringList { "ok", "okShare" }));
    // Exactly one new line, so the drop is logged once and no good row is counted with it.
    QCOMPARE(cloudtest::linesWith(QStringLiteral("cloud: dropped an item")).size(), droppedBefore + 1);

    // Only the maximum is out of range. The valid used size of 10 must not be reported on its own.
    QVERIFY(m_peer->set(kGateway + QStringLiteral("/basic/uploader/countCloudDiskSize"),
        { { "json", QJsonObject { { "code", 200 }, { "data", QJsonObject { { "usedSize", 10 }, { "maxSize", 1e300 } } } } } }));
    QSignalSpy used(m_handle, &CCloudFileHandle::cloudUserdRS);
    m_handle->getCloudUsed();
    // The quota logs the same line as the list, hence two more than at the start.
    QTRY_COMPARE_WITH_TIMEOUT(cloudtest::linesWith(QStringLiteral("cloud: dropped an item")).size(), droppedBefore + 2,
                              10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_handle->findChildren<QNetworkAccessManager *>().isEmpty(), 10000);
    // Checked once the manager is gone, since no late signal can follow then.
    QCOMPARE(used.size(), 0);
}

void tst_CCloudFileHandle::shareNotice_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("valid");
    QTest::newRow("folder notice")
        << QByteArray(R"({"data":{"id":"F1","shareId":31,"name":"Unit 2","sharers":"Li","shareType":"2",)"
                      R"("shareTime":1709251200000,"fileSize":"0"}})")
        << true;
    // Here the type is the number 2, so the notice is for a file. The size lies beyond 32 bits.
    QTest::newRow("file notice, sizes as numbers")
        << QByteArray(R"({"data":{"id":"f2","shareId":32,"name":"a.pdf","sharers":"Li","shareType":2,)"
                      R"("shareTime":1709251200000,"fileSize":4294967297}})")
        << true;
    QTest::newRow("no JSON") << QByteArray("hello broker") << false;
    // The inner object would be acceptable by itself; it is the array around it that makes the
    // notice invalid.
    QTest::newRow("array") << QByteArray(R"([{"data":{"id":"f","shareId":1}}])") << false;
    QTest::newRow("no data") << QByteArray(R"({"id":"f","shareId":1})") << false;
    // The id must be text and the share id a number. Neither is converted from the other form,
    // whereas the size may be either.
    QTest::newRow("id is a number") << QByteArray(R"({"data":{"id":7,"shareId":1}})") << false;
    QTest::newRow("shareId is text") << QByteArray(R"({"data":{"id":"f","shareId":"1"}})") << false;
    // Numbers no 64-bit integer holds, or a double no longer holds exactly: the notice is dropped.
    QTest::newRow("shareId beyond 64 bits") << QByteArray(R"({"data":{"id":"f","shareId":1e300}})") << false;
    // The value is 2^54 and would fit into 64 bits. Past 2^53 = 9007199254740992, though,
    // neighbouring integers share one double, so the id received might not be the one sent.
    QTest::newRow("shareId past 2^53") << QByteArray(R"({"data":{"id":"f","shareId":18014398509481984}})") << false;
    QTest::newRow("negative shareId") << QByteArray(R"({"data":{"id":"f","shareId":-1}})") << false;
    QTest::newRow("fileSize beyond 64 bits")
        << QByteArray(R"({"data":{"id":"f","shareId":1,"shareTime":1709251200000,"fileSize":-1e300}})") << false;
    QTest::newRow("fileSize text beyond 64 bits")
        << QByteArray(R"({"data":{"id":"f","shareId":1,"shareTime":1709251200000,"fileSize":"99999999999999999999"}})")
        << false;
    QTest::newRow("fileSize text of no number")
        << QByteArray(R"({"data":{"id":"f","shareId":1,"shareTime":1709251200000,"fileSize":"lots"}})") << false;
    // 9.3e18 is only just above the 64-bit maximum of about 9.22e18, so the check has to work near
    // the limit and not only for huge values.
    QTest::newRow("shareTime beyond 64 bits")
        << QByteArray(R"({"data":{"id":"f","shareId":1,"shareTime":9.3e18,"fileSize":1}})") << false;
}

void tst_CCloudFileHandle::shareNotice()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, valid);
    // A static call on the raw bytes, so neither the peer nor a signal takes part in this case.
    const QVariant row = CCloudFileHandle::parseShareNotice(payload);
    // An invalid QVariant is the sign of a dropped notice.
    QCOMPARE(row.isValid(), valid);
    if (!valid)
        return;
    const QVariantMap map = row.toMap();
    // The expected values are read from the payload itself. A new valid row therefore needs no
    // extra columns, but its share time must be kMarch1, which is compared as a constant below.
    const QJsonObject data = QJsonDocument::fromJson(payload).object().value("data").toObject();
    QCOMPARE(map.value("pid").toString(), QStringLiteral("0"));
    QCOMPARE(map.value("status").toInt(), 2);
    QCOMPARE(map.value("fileId").toString(), data.value("id").toString());
    QCOMPARE(map.value("fileName").toString(), data.value("name").toString());
    QCOMPARE(map.value("sharePerson").toString(), data.value("sharers").toString());
    QCOMPARE(map.value("shareId").toLongLong(), qint64(data.value("shareId").toDouble()));
    QCOMPARE(map.value("fileUpdateTime").toLongLong(), kMarch1);
    // QJsonValue compares the type too, so the number 2 is not equal to the text "2" and counts as
    // a file.
    QCOMPARE(map.value("is_folder").toBool(), data.value("shareType") == QJsonValue(QStringLiteral("2")));
    // Going through QVariant reads the text "0" and the number 4294967297 alike.
    QCOMPARE(map.value("fileSize").toLongLong(), data.value("fileSize").toVariant().toLongLong());
}

void tst_CCloudFileHandle::repliesPastTheLimitsFail_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("knobs");
    // The stand-in's own success answer, dripped past the deadline, padded past 1 MiB or followed by
    // bytes without end: each request ends as a failed envelope.
    const double over = double(ZuHttpLimit::kJsonReply.maxBytes + 1);
    // The dripped body of 100000 bytes stays under the size limit, so only the deadline can end
    // it. The declared size is one byte over the limit and is taken from the limit's own constant,
    // so the row follows if that changes.
    const QList<replylimits::Breach> breaches { { "dripping past the deadline", { { "dripMs", 250 }, { "bodyBytes", 100000 } } },
        { "declared over the cap", { { "bodyBytes", over } } }, { "without end", { { "endless", true } } } };
    // Three breaches for two operations give six rows, one set for renaming a file and one for
    // deleting a folder.
    for (const replylimits::Breach &breach : breaches) {
        QTest::newRow(qPrintable(QStringLiteral("rename, ") + breach.name))
            << "fileRename" << "/basic/uploader/fileRename" << breach.knobs;
        QTest::newRow(qPrintable(QStringLiteral("delete, ") + breach.name))
            << "deleteFolder" << "/basic/uploader/delFileFolder" << breach.knobs;
    }
}

void tst_CCloudFileHandle::repliesPastTheLimitsFail()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QJsonObject, knobs);
    QVERIFY(m_peer->set(kGateway + path, knobs));
    // Needs a name to last until the end of the function; an unnamed temporary would be destroyed
    // before the request starts.
    const replylimits::ShortDeadline deadline(knobs);
    std::unique_ptr<QSignalSpy> spy;
    if (operation == "fileRename") {
        spy = std::make_unique<QSignalSpy>(m_handle, &CCloudFileHandle::changeFileNameResult);
        m_handle->changeFileName(QStringLiteral("101"), QStringLiteral("plan.pdf"));
    } else {
        spy = std::make_unique<QSignalSpy>(m_handle, &CCloudFileHandle::deleteFolderResult);
        m_handle->deleteFolder({ QStringLiteral("20") });
    }
    QVERIFY(spy->wait(10000));
    // The peer's own answer would have been a success, so the false comes from the breached limit
    // alone.
    QCOMPARE(spy->first().first().toBool(), false);
    // The handle must also let go of the connection. With an endless body, a reply that was only
    // ignored would keep its manager alive and fail here.
    QTRY_VERIFY_WITH_TIMEOUT(m_handle->findChildren<QNetworkAccessManager *>().isEmpty(), 10000);
}

// Runs on a QCoreApplication without a display connection, which is enough for signals, timers and
// network access.
QTEST_GUILESS_MAIN(tst_CCloudFileHandle)
#include "tst_ccloudfilehandle.moc"
