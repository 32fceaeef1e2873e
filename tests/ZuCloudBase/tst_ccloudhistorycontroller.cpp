// The transfer history: one record per finished transfer (also for one MD5 twice), removal of only
// an entry's own record, reading the folder back, and the selection states.
#include "ccloudhistorycontroller.h"
#include "ccloudhistorymodel.h"
#include "ccloudutil.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"
#include "transferfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace cloudtest;

namespace {
// Any 32 hex digits would do: the history gets the MD5 as part of a message, and no file with this
// content exists.
const QString kMd5 = QStringLiteral("0123456789abcdef0123456789abcdef");

// Builds the message of a finished transfer. 1572864 bytes are 1.5 * 1048576, which gives the
// "1.5M" checked below. A negative type leaves the key out, for the case of a message that does
// not name its kind.
QVariantMap finished(int type, const QString &md5, const QString &name)
{
    QVariantMap map { { QStringLiteral("fileName"), name }, { QStringLiteral("fileMd5"), md5 },
                      { QStringLiteral("filePath"), QStringLiteral("/d/") + name },
                      { QStringLiteral("fileSize"), qint64(1572864) }, { QStringLiteral("fileTime"), QStringLiteral("2024.01.02") } };
    if (type >= 0)
        map.insert(QStringLiteral("type"), type);
    return map;
}
} // namespace

class tst_CCloudHistoryController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void oneMd5TwiceKeepsTwoRecords();
    void loadCacheSkipsDamagedRecords();
    void selectionStates();
    void foreignIdsAndNamesStayOut();

private:
    // Sorted by name, so a "download-" record always stands before an "upload-" one. The checks by
    // position rely on this.
    QStringList records() const
    {
        return QDir(CCloudUtil::getHistoryPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QTemporaryDir m_home;
};

void tst_CCloudHistoryController::initTestCase()
{
    usePrivateXdg(m_home);
}

void tst_CCloudHistoryController::init()
{
    // The tests share one private home, so records left by the test before would otherwise be
    // counted in this one.
    QDir(CCloudUtil::getHistoryPath()).removeRecursively();
}

void tst_CCloudHistoryController::oneMd5TwiceKeepsTwoRecords()
{
    // The controller has to exist before the messages are posted. The checks follow without a
    // wait, so each message must be handled within the call.
    CCloudHistoryController history;
    CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, finished(0, kMd5, QStringLiteral("up.docx")));
    CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, finished(1, kMd5, QStringLiteral("down.docx")));
    QCOMPARE(history.model()->rowCount(), 2);
    QCOMPARE(records().size(), 2);
    // The kind comes before the MD5 in the record's name. With the MD5 alone, the second transfer
    // would overwrite the record of the first.
    QVERIFY(records().at(0).startsWith(QStringLiteral("download-") + kMd5));
    QVERIFY(records().at(1).startsWith(QStringLiteral("upload-") + kMd5));
    QCOMPARE(history.model()->data(history.model()->index(1, 0), CCloudHistoryModel::FileSizeStrRole).toString(),
             QStringLiteral("1.5M"));

    // Python's struct reads what was written.
    const QJsonObject fields = QJsonDocument::fromJson(
        pythonRead(QStringLiteral(RECORDREAD_SCRIPT), QStringLiteral("history"), history.model()->itemAt(1).recordPath)).object();
    // Row 1 is the second message, the download, since the model keeps the order of arrival.
    QCOMPARE(fields.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(fields.value(QStringLiteral("fileName")).toString(), QStringLiteral("down.docx"));
    QCOMPARE(fields.value(QStringLiteral("fileSizeStr")).toString(), QStringLiteral("1.5M"));

    // Both come back from the folder.
    {
        // A second controller starts with its own empty model, so what it shows after loadCache()
        // comes from the folder alone. The names are compared as a set because the order of
        // reading back is not part of the test.
        CCloudHistoryController reread;
        reread.loadCache();
        QCOMPARE(reread.model()->rowCount(), 2);
        QSet<QString> names;
        for (int row = 0; row < 2; ++row)
            names.insert(reread.model()->itemAt(row).fileName);
        QCOMPARE(names, (QSet<QString> { QStringLiteral("up.docx"), QStringLiteral("down.docx") }));
    }

    // Removing one entry deletes its own record only.
    history.removeItem(0);
    QCOMPARE(history.model()->rowCount(), 1);
    QCOMPARE(records().size(), 1);
    // Row 0 was the upload. Both records carry the same MD5, so a removal that searched by MD5
    // could take the download's record as well.
    QVERIFY(records().at(0).startsWith(QStringLiteral("download-")));
    {
        CCloudHistoryController reread;
        reread.loadCache();
        QCOMPARE(reread.model()->rowCount(), 1);
        QCOMPARE(reread.model()->itemAt(0).type, 1);
    }

    // removeAll deletes the listed entries' records; a record not listed stays.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, finished(-1, QString(), QStringLiteral("no kind")));
    // The message had neither a type nor an MD5. The entry counts as kind 0 and still gets a
    // record of its own in the folder.
    QCOMPARE(history.model()->itemAt(1).type, 0);
    QVERIFY(records().contains(QFileInfo(history.model()->itemAt(1).recordPath).fileName()));
    // A complete record with its fields in the order kind, name, MD5, path, size text and date. It
    // is unlisted only because this controller never reads the folder again; removing the whole
    // folder would delete it too.
    QVERIFY(writeAll(CCloudUtil::getHistoryPath() + QStringLiteral("/unlisted.dat"),
                     Golden().i32(0).text(QStringLiteral("u")).text(kMd5).text(QStringLiteral("/u")).text(QStringLiteral("1B"))
                         .text(QStringLiteral("2024.01.01")).bytes()));
    history.removeAll();
    QCOMPARE(history.model()->rowCount(), 0);
    QCOMPARE(records(), QStringList { QStringLiteral("unlisted.dat") });
}

void tst_CCloudHistoryController::loadCacheSkipsDamagedRecords()
{
    CCloudHistoryController history;
    CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, finished(1, kMd5, QStringLiteral("a.txt")));
    // Two kinds of damage: a file without a byte, and one that ends after two of the six fields.
    // Neither may become an entry or stop the good record from loading.
    QVERIFY(writeAll(CCloudUtil::getHistoryPath() + QStringLiteral("/empty.dat"), QByteArray()));
    QVERIFY(writeAll(CCloudUtil::getHistoryPath() + QStringLiteral("/cut"), Golden().i32(0).text(QStringLiteral("x")).bytes()));
    CCloudHistoryController reread;
    reread.loadCache();
    QCOMPARE(reread.model()->rowCount(), 1);
    QCOMPARE(reread.model()->itemAt(0).fileName, QStringLiteral("a.txt"));
}

void tst_CCloudHistoryController::selectionStates()
{
    CCloudHistoryController history;
    QSignalSpy state(&history, &CCloudControllerI::checkStateChanged);
    // An empty list still announces its state. The next line needs that signal, since last() on an
    // empty spy would assert.
    history.removeAll();
    QCOMPARE(state.last().at(0).toInt(), 0);
    CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, finished(0, kMd5, QStringLiteral("a")));
    // The only entry is checked, which gives the same state as checkAll(true) does further down.
    history.checkFile(0, true);
    QCOMPARE(state.last().at(0).toInt(), 9);
    // The arrival of a new entry neither sends the signal nor changes the state, so the 9 from
    // before stands until the next check call.
    const int announced = state.count();
    CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, finished(1, kMd5, QStringLiteral("b")));
    QCOMPARE(state.count(), announced);
    QCOMPARE(history.checkState(), 9);
    // One entry of two gives 1, neither the 0 of the empty list nor the 9 of a full selection.
    history.checkSingle(1);
    QCOMPARE(state.last().at(0).toInt(), 1);
    history.checkAll(true);
    QCOMPARE(state.last().at(0).toInt(), 9);
    history.checkFile(5, false); // out of range: nothing changes, the state is announced again
    QCOMPARE(state.last().at(0).toInt(), 9);
}

void tst_CCloudHistoryController::foreignIdsAndNamesStayOut()
{
    CCloudHistoryController history;
    CLCustomEvent other(DEF_CLOUD_DOWNLOAD_DONE, QVariant());
    // sendEvent returns false when the receiver did not handle the event, so an id other than the
    // transfer message has to be passed over. The event may live on the stack because sendEvent
    // does not take ownership.
    QVERIFY(!QCoreApplication::sendEvent(&history, &other));
    CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, finished(1, QStringLiteral("../../../escape"), QStringLiteral("e")));
    // The MD5 is part of the record's name. Used as it stands, this one would climb three folders
    // up; the record has to lie directly in the history folder.
    QCOMPARE(records().size(), 1);
    QCOMPARE(QFileInfo(history.model()->itemAt(0).recordPath).absolutePath(),
             QFileInfo(CCloudUtil::getHistoryPath()).absoluteFilePath());
}

QTEST_GUILESS_MAIN(tst_CCloudHistoryController)
#include "tst_ccloudhistorycontroller.moc"
