// The updater's two version queries against the HTTP stand-in: how the gateway record and the compare
// reply decide the update state, what the compare reply leaves in update.ini (read back by a separate
// Qt program), what goes on the wire, and replies past the shared limits (1 MiB, the deadline).
#include "updatemain.h"

#include "httppeerprocess.h"
#include "replylimits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Kept without its query, unlike the compare path, which takes its parameters in the body. Tests
// add "?appid=..." themselves, because one of them checks how the id is encoded.
const QString kGateway = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate");
const QString kCompare = QStringLiteral("/base/update/version/compare.do");

// The texts are distinct and the size is 100, so gatewayState() can tell which field of the record
// ended up in which entry of the update info.
QJsonObject record(const QString &version, int force)
{
    return QJsonObject { { "code", 200 },
        { "data",
            QJsonObject { { "update_info",
                QJsonObject { { "app_url", "http://127.0.0.1:9/pkg/client.sh" }, { "app_version", version },
                    { "app_intro", "intro" }, { "app_name", "Remote" }, { "app_update_desc", "desc" },
                    { "app_size", 100 }, { "app_force_update", force } } } } } };
}

// A good reply dripped past the deadline, padded past 1 MiB, or followed by bytes without end: knobs of the
// HTTP stand-in. Only the limits can refuse the padded one.
QList<replylimits::Breach> pastTheLimits(const QJsonObject &good)
{
    // One byte more than the cap, the smallest body that has to be refused.
    const double over = double(ZuHttpLimit::kJsonReply.maxBytes + 1);
    // 100000 bytes is well under the 1 MiB cap, so only the deadline can refuse this one. The
    // other two are refused for their size.
    return { { "dripping past the deadline", { { "json", good }, { "dripMs", 250 }, { "bodyBytes", 100000 } } },
        { "declared over the cap", { { "json", good }, { "bodyBytes", over } } },
        { "without end", { { "json", good }, { "endless", true } } } };
}

// A running code below minCode makes the update forced, one below code makes it optional, and
// incremental decides between the whole package and single files. The two sizes differ on purpose:
// 3000 belongs to the files and 5000 to the package, so the stored size shows which was chosen.
QJsonObject compareReply(int minCode, int code, int incremental)
{
    return QJsonObject { { "version_name", "5.4.0" }, { "version_min_code", minCode }, { "version_code", code },
        { "version_min_incremental_code", incremental }, { "url_file_root", "http://files/root/" },
        { "url_package_root", "http://files/pkg/" }, { "package_name", "client.sh" }, { "version_content", "notes" },
        { "total_size", 3000 }, { "package_size", 5000 } };
}
} // namespace

class tst_UpdateQuery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void gatewayState_data();
    void gatewayState();
    void gatewayFailure_data();
    void gatewayFailure();
    void gatewayIdIsEncoded();
    void compareState_data();
    void compareState();
    void compareFailureLeavesFileAlone_data();
    void compareFailureLeavesFileAlone();
    void compareArrayBody();
    void compareListsReadBackByAnotherProgram();
    void compareTree_data();
    void compareTree();
    void compareBody_data();
    void compareBody();

private:
    // Sets the answer, runs one query to its end and returns the result as a map. The updater is
    // passed in so that two queries can run on one object and show what the second leaves
    // unchanged.
    QVariantMap gateway(UpdateMain &updater, const QJsonObject &reply, const QString &version);
    // Returns whether checkState arrived, and leaves the arguments of each emission in
    // m_checkStates. The reply is a QJsonValue so that an array can be sent as well as an object.
    bool compare(UpdateMain &updater, const QJsonValue &reply, int running, const QString &mac = QString());
    QVariant stored(const QString &key);

    QTemporaryDir m_home;
    // Replaced before each test, unlike m_home, which lasts for the whole run.
    std::unique_ptr<QTemporaryDir> m_folder;
    HttpPeerProcess m_peer { QStringLiteral(HTTPPEER_SCRIPT) };
    QList<QVariantList> m_checkStates;
};

void tst_UpdateQuery::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
    QVERIFY(m_peer.start());
    // The gateway query finds its host through this property. The compare query is given the host
    // as an argument instead.
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_peer.origin());
}

void tst_UpdateQuery::init()
{
    // Assigning a new folder deletes the old one with its config/update.ini, so each row starts
    // without a stored state.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(m_peer.reset());
}

QVariant tst_UpdateQuery::stored(const QString &key)
{
    QSettings settings(m_folder->filePath("config/update.ini"), QSettings::IniFormat);
    // Set before the first value is read, since it decides how text in the file is decoded.
    settings.setIniCodec("UTF-8");
    // A key that is not in the file gives an invalid QVariant. compareFailureLeavesFileAlone()
    // relies on this to tell a missing versionCode from a stored zero.
    return settings.value(QStringLiteral("update/") + key);
}

// Runs one gateway query for running version "5.9.9"-style text; returns the map after updateInfo.
QVariantMap tst_UpdateQuery::gateway(UpdateMain &updater, const QJsonObject &reply, const QString &version)
{
    const QStringList parts = version.split('.');
    // A failed run returns a map without "ver" or "state", so the caller's comparison of the
    // version fails and a zero state cannot pass unnoticed.
    if (!m_peer.set(kGateway + "?appid=103", { { "json", reply } }))
        return { { "error", "peer" } };
    // Both spies exist before the query starts, so no emission is lost.
    QSignalSpy info(&updater, &UpdateMain::updateInfo);
    QSignalSpy state(&updater, &UpdateMain::checkState);
    updater.checkNewUpdate(parts.value(0), parts.value(1), parts.value(2), QStringLiteral("103"));
    if (!info.wait(30000))
        return { { "error", "no updateInfo" } };
    QVariantMap result = updater.getUpdateInfo();
    // The signal's own arguments go in under separate names, so they can be checked beside the
    // values of getUpdateInfo() without overwriting them.
    result.insert("infoSize", info.at(0).at(0));
    result.insert("infoContent", info.at(0).at(1));
    result.insert("checkStates", state.count());
    return result;
}

void tst_UpdateQuery::gatewayState_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("force");
    QTest::addColumn<QString>("running");
    QTest::addColumn<int>("state"); // after a first offer of 9.0.0 set it to 1
    QTest::newRow("6.0.0 over 5.9.9") << "6.0.0" << 0 << "5.9.9" << 1;
    QTest::newRow("6.0.0 over 5.9.9 forced") << "6.0.0" << 1 << "5.9.9" << 2;
    // As text "10" sorts before "9"; as numbers 10 is above 9, so this counts as newer.
    QTest::newRow("5.10.0 over 5.9.0, numbers") << "5.10.0" << 0 << "5.9.0" << 1;
    QTest::newRow("equal") << "5.9.9" << 0 << "5.9.9" << 0;
    // The force flag matters only for a newer version. With an equal one the state is 0 and not 2.
    QTest::newRow("equal forced") << "5.9.9" << 1 << "5.9.9" << 0;
    // The middle part decides, 8 against 9, and the larger last part, 20 against 9, does not
    // count.
    QTest::newRow("older") << "5.8.20" << 1 << "5.9.9" << 0;
    // A version that does not give three numbers cannot be compared. The state stays at the 1 of
    // the first offer, although the force flag would have made it 2.
    QTest::newRow("two parts keep the state") << "6.2" << 1 << "5.9.9" << 1;
    QTest::newRow("blank middle part keeps the state") << "6. .2" << 1 << "5.9.9" << 1;
    QTest::newRow("fourth part ignored") << "5.2.1.9" << 0 << "5.2.1" << 0;
}

void tst_UpdateQuery::gatewayState()
{
    QFETCH(QString, offered);
    QFETCH(int, force);
    QFETCH(QString, running);
    QFETCH(int, state);
    UpdateMain updater(nullptr);
    // The first offer puts this updater into state 1. Rows that expect 0 thereby prove that the
    // state is cleared, and rows that expect 1 from an unreadable version prove that it is kept.
    QCOMPARE(gateway(updater, record("9.0.0", 0), running).value("state").toInt(), 1);
    const QVariantMap info = gateway(updater, record(offered, force), running);
    QCOMPARE(info.value("state").toInt(), state);
    QCOMPARE(info.value("ver").toString(), offered); // the fields change even when the state cannot
    QCOMPARE(info.value("content").toString(), QStringLiteral("intro"));
    QCOMPARE(info.value("appName").toString(), QStringLiteral("Remote"));
    QCOMPARE(info.value("updateDesc").toString(), QStringLiteral("desc"));
    QCOMPARE(info.value("totalsize").toLongLong(), qint64(100));
    QCOMPARE(info.value("infoSize").toInt(), 100);
    QCOMPARE(info.value("checkStates").toInt(), 1);
    // Forced means state 2 and nothing else, so an equal version with the force flag set is not
    // forced.
    QCOMPARE(updater.isForceUpdate(), state == 2);
}

void tst_UpdateQuery::gatewayFailure_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::newRow("code 500") << QJsonObject { { "json", QJsonObject { { "code", 500 } } } };
    QTest::newRow("no JSON") << QJsonObject { { "body", "<html>" } };
    QTest::newRow("HTTP 502") << QJsonObject { { "status", 502 }, { "body", "" } };
    QTest::newRow("connection closed") << QJsonObject { { "close", true } };
    // The record inside offers 9.0.0 against a running 5.9.9. If such a reply were accepted, the
    // state would be 1 and the test would fail.
    for (const replylimits::Breach &breach : pastTheLimits(record("9.0.0", 0)))
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_UpdateQuery::gatewayFailure()
{
    QFETCH(QJsonObject, knobs);
    UpdateMain updater(nullptr);
    QVERIFY(m_peer.set(kGateway + "?appid=103", knobs));
    QSignalSpy info(&updater, &UpdateMain::updateInfo);
    QSignalSpy state(&updater, &UpdateMain::checkState);
    // Created before the query and alive until the function ends, so it holds for the whole
    // exchange.
    const replylimits::ShortDeadline deadline(knobs);
    updater.checkNewUpdate("5", "9", "9", "103");
    // A failed query still answers with updateInfo, carrying size 0 and no text, so whoever waits
    // for that signal is released. checkState stays silent.
    QVERIFY(info.wait(30000));
    QCOMPARE(info.at(0).at(0).toInt(), 0);
    QCOMPARE(info.at(0).at(1).toString(), QString());
    QCOMPARE(state.count(), 0);
    QCOMPARE(updater.getUpdateInfo().value("state").toInt(), 0);
}

void tst_UpdateQuery::gatewayIdIsEncoded()
{
    UpdateMain updater(nullptr);
    QSignalSpy info(&updater, &UpdateMain::updateInfo);
    // The id holds the characters that could break the address. An unescaped "&" would start a
    // second parameter named force, and an unescaped "#" would cut off the rest as a fragment.
    updater.checkNewUpdate("5", "9", "9", QStringLiteral("10 3&force=1#x"));
    QVERIFY(info.wait(30000));
    const QList<QJsonObject> seen = m_peer.requests(kGateway + "?appid=10%203%26force%3D1%23x");
    // Space, "&", "=" and "#" become %20, %26, %3D and %23, so the whole id arrives as one value.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(seen.at(0).value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
}

bool tst_UpdateQuery::compare(UpdateMain &updater, const QJsonValue &reply, int running, const QString &mac)
{
    // Cleared first, so a run that fails early does not leave the rows of an earlier run to be
    // read.
    m_checkStates.clear();
    if (!m_peer.set(kCompare, { { "json", reply } }))
        return false;
    QSignalSpy state(&updater, &UpdateMain::checkState);
    // The overload for the compare query: product id, running version code, host and an optional
    // mac.
    updater.checkNewUpdate(QStringLiteral("17"), running, m_peer.origin(), mac);
    if (!state.wait(30000))
        return false;
    // Copied out because the spy ends with this function.
    for (const QVariantList &row : state)
        m_checkStates.append(row);
    return true;
}

void tst_UpdateQuery::compareState_data()
{
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("incremental");
    QTest::addColumn<QVariant>("ignoreCode");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("storedNeed");
    QTest::addColumn<bool>("package");
    // 9 is below the minimum of 10, so the update is forced. In the next row 10 is not below the
    // minimum but is below the newest code, 12, so it is optional; at 12 there is nothing to
    // update.
    QTest::newRow("9 below minimum 10") << 9 << 0 << QVariant() << 2 << 2 << false;
    QTest::newRow("10 below newest 12") << 10 << 0 << QVariant() << 1 << 1 << false;
    QTest::newRow("12 is newest") << 12 << 0 << QVariant() << 0 << 0 << false;
    // With the incremental code at 10, a running 10 gets the whole package. In the next row the
    // code is 9, the running 10 is above it, and single files are enough.
    QTest::newRow("incremental code equal: package") << 10 << 10 << QVariant() << 1 << 1 << true;
    QTest::newRow("incremental code one below: files") << 10 << 9 << QVariant() << 1 << 1 << false;
    // The ignored code equals the newest one. The signal still reports state 1, but the file
    // stores 0, so the state and the stored need are separate columns.
    QTest::newRow("ignored optional") << 10 << 0 << QVariant(12) << 1 << 0 << false;
    // A forced update cannot be ignored: with the same ignored code the file keeps 2.
    QTest::newRow("ignored forced") << 9 << 0 << QVariant(12) << 2 << 2 << false;
}

void tst_UpdateQuery::compareState()
{
    QFETCH(int, running);
    QFETCH(int, incremental);
    QFETCH(QVariant, ignoreCode);
    QFETCH(int, state);
    QFETCH(int, storedNeed);
    QFETCH(bool, package);
    // Rows with an invalid QVariant leave the key out of the file altogether. The temporary
    // QSettings writes the file when its statement ends, before the updater opens it.
    if (ignoreCode.isValid()) {
        QDir().mkpath(m_folder->filePath("config"));
        QSettings(m_folder->filePath("config/update.ini"), QSettings::IniFormat)
            .setValue("update/ignoreCode", ignoreCode);
    }
    QJsonObject reply = compareReply(10, 12, incremental);
    // 1500 characters, so that the cut to 1024 shows both in the signal and in the file.
    reply.insert("version_content", QString(1500, QLatin1Char('n')));
    // An error code of 0 counts as success. The other tests leave the key out, which counts as
    // success too.
    reply.insert("errorcode", 0);
    UpdateMain updater(nullptr);
    // The updater keeps its state in config/update.ini under this folder, the same path stored()
    // reads.
    updater.initSettings(m_folder->path());
    QVERIFY(compare(updater, reply, running));
    QCOMPARE(m_checkStates.size(), 1);
    QCOMPARE(m_checkStates.at(0).at(0).toInt(), state);
    QCOMPARE(m_checkStates.at(0).at(1).toString(), QStringLiteral("5.4.0"));
    QCOMPARE(m_checkStates.at(0).at(2).toString(), QString(1024, QLatin1Char('n')));
    QCOMPARE(updater.getUpdateInfo().value("state").toInt(), state);
    QCOMPARE(stored("need").toInt(), storedNeed);
    QCOMPARE(stored("isDown").toBool(), package);
    QCOMPARE(stored("versionContent").toString(), QString(1024, QLatin1Char('n')));
    QCOMPARE(stored("versionCode").toInt(), 12);
    // The package address is the package root joined to the package name, and it is stored whether
    // or not the package is chosen.
    QCOMPARE(stored("downUrl").toString(), QStringLiteral("http://files/pkg/client.sh"));
    // total_size takes the package_size of the reply when the whole package is chosen and its
    // total_size otherwise.
    QCOMPARE(stored("total_size").toInt(), package ? 5000 : 3000);
    QCOMPARE(stored("updateDir").toString(), updater.updateFolder());
}

void tst_UpdateQuery::compareFailureLeavesFileAlone_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // A non-zero error code is a failure even with an empty message. The version_code of 99 would
    // turn up in the file if the reply were used anyway.
    QTest::newRow("errorcode 7, no message")
        << QJsonObject { { "json", QJsonObject { { "errorcode", 7 }, { "errormsg", "" }, { "version_code", 99 } } } };
    QTest::newRow("no JSON") << QJsonObject { { "body", "not json" } };
    // The body is a good reply, so only the HTTP status can make this one fail.
    QTest::newRow("HTTP 500") << QJsonObject { { "status", 500 }, { "json", compareReply(10, 12, 0) } };
    for (const replylimits::Breach &breach : pastTheLimits(compareReply(10, 12, 0)))
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_UpdateQuery::compareFailureLeavesFileAlone()
{
    QFETCH(QJsonObject, knobs);
    QDir().mkpath(m_folder->filePath("config"));
    // The file holds need and nothing else. An unchanged 2 together with a missing versionCode
    // shows that no part of the reply was written.
    QSettings(m_folder->filePath("config/update.ini"), QSettings::IniFormat).setValue("update/need", 2);
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(m_peer.set(kCompare, knobs));
    QSignalSpy state(&updater, &UpdateMain::checkState);
    QSignalSpy info(&updater, &UpdateMain::updateInfo);
    const replylimits::ShortDeadline deadline(knobs);
    updater.checkNewUpdate("17", 1, m_peer.origin(), QString());
    // The opposite of a failed gateway query: here checkState arrives with 0 and updateInfo stays
    // silent.
    QVERIFY(state.wait(30000));
    QCOMPARE(state.at(0).at(0).toInt(), 0);
    QCOMPARE(info.count(), 0);
    QCOMPARE(stored("need").toInt(), 2);
    QVERIFY(!stored("versionCode").isValid());
}

void tst_UpdateQuery::compareArrayBody()
{
    QDir().mkpath(m_folder->filePath("config"));
    QSettings(m_folder->filePath("config/update.ini"), QSettings::IniFormat).setValue("update/need", 2);
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    // An array is valid JSON but has no fields. It is treated as an empty reply and not as a
    // failure, so the stored need of 2 is overwritten, where a body that is not JSON would leave
    // it alone.
    QVERIFY(compare(updater, QJsonArray { 1, 2 }, 1));
    QCOMPARE(m_checkStates.at(0).at(0).toInt(), 0);
    QCOMPARE(stored("need").toInt(), 0); // rewritten with the empty values
    QCOMPARE(stored("versionName").toString(), QString());
}

void tst_UpdateQuery::compareListsReadBackByAnotherProgram()
{
    QJsonObject reply = compareReply(10, 12, 0);
    // One entry for each case: a changed file inside a folder, a removed file, a removed folder,
    // the actions 0 and 4 that lead to nothing, and a new file. The content of "d" is a plain
    // number and not an entry, which does no harm because a removed folder is not descended into.
    reply.insert("compare",
        QJsonObject { { "a",
                          QJsonObject { { "is_dir", 1 }, { "action", 1 },
                              { "compare",
                                  QJsonObject { { "b.txt",
                                      QJsonObject { { "is_dir", 0 }, { "action", 3 },
                                          { "md5", "0123456789abcdef0123456789abcdef" }, { "size", 10 } } } } } } },
            { "c.txt", QJsonObject { { "is_dir", 0 }, { "action", 2 } } },
            { "d", QJsonObject { { "is_dir", 1 }, { "action", 2 }, { "compare", QJsonObject { { "x", 1 } } } } },
            { "e.txt", QJsonObject { { "is_dir", 0 }, { "action", 0 } } },
            { "f.txt", QJsonObject { { "is_dir", 0 }, { "action", 4 } } },
            { "g.bin", QJsonObject { { "is_dir", 0 }, { "action", 1 }, { "md5", "ff" }, { "size", 3 } } } });
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(compare(updater, reply, 10));

    QProcess reader;
    // Another process can only see what reached the disk, so this checks the file itself and not
    // values held in memory by this program.
    reader.start(QStringLiteral(UPDATEINIREADER), { m_folder->filePath("config/update.ini") });
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    // Each address is url_file_root joined to the path from the top of the tree, and "a/b.txt"
    // stands before "g.bin" because the keys are walked in ascending order.
    const QJsonArray add {
        QJsonObject { { "url", "http://files/root/a/b.txt" }, { "path", "a/b.txt" },
            { "md5", "0123456789abcdef0123456789abcdef" }, { "size", 10 } },
        QJsonObject { { "url", "http://files/root/g.bin" }, { "path", "g.bin" }, { "md5", "ff" }, { "size", 3 } },
    };
    // A removed folder is stored as its own path, without a closing slash and without its
    // children.
    const QJsonArray del { QJsonObject { { "path", "c.txt" } }, QJsonObject { { "path", "d" } } };
    QCOMPARE(read.value("add").toArray(), add);
    QCOMPARE(read.value("del").toArray(), del);
    QCOMPARE(read.value("need").toInt(), 1);
    QCOMPARE(read.value("updateDir").toString(), updater.updateFolder());
}

void tst_UpdateQuery::compareTree_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QJsonObject>("tree");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("dels");
    // A file entry with action 3, shared by the rows; what matters is where it hangs in the tree.
    const QJsonObject file { { "is_dir", 0 }, { "action", 3 }, { "md5", "m" }, { "size", 10 } };
    QTest::newRow("folder with a file") << "http://h/root/"
                                        << QJsonObject { { "a",
                                               QJsonObject { { "is_dir", 1 }, { "action", 1 },
                                                   { "compare", QJsonObject { { "b.txt", file } } } } } }
                                        << QStringList { "http://h/root/a/b.txt" } << QStringList {};
    QTest::newRow("root without slash") << "http://h/root" << QJsonObject { { "b.txt", file } }
                                        << QStringList { "http://h/rootb.txt" } << QStringList {};
    QTest::newRow("folder removed, content unread")
        << "r/"
        << QJsonObject { { "d",
               QJsonObject { { "is_dir", 1 }, { "action", 2 }, { "compare", QJsonObject { { "x", file } } } } } }
        << QStringList {} << QStringList { "d" };
    // Neither entry has is_dir, and a missing one is read as a file.
    QTest::newRow("actions 0 and 4 add nothing")
        << "r/" << QJsonObject { { "e", QJsonObject { { "action", 0 } } }, { "f", QJsonObject { { "action", 4 } } } }
        << QStringList {} << QStringList {};
    // "B" comes before "a.txt" because capitals sort before small letters, and its content is
    // listed before the walk goes on. The folder has no action of its own and is still descended
    // into, which is how "B/c" gets into the removals.
    QTest::newRow("depth first, keys ascending")
        << "r/"
        << QJsonObject { { "z.txt", file },
               { "B",
                   QJsonObject { { "is_dir", 1 },
                       { "compare", QJsonObject { { "y", file }, { "c", QJsonObject { { "action", 2 } } } } } } },
               { "a.txt", file } }
        << QStringList { "r/B/y", "r/a.txt", "r/z.txt" } << QStringList { "B/c" };
}

void tst_UpdateQuery::compareTree()
{
    QFETCH(QString, root);
    QFETCH(QJsonObject, tree);
    QFETCH(QStringList, urls);
    QFETCH(QStringList, dels);
    QJsonObject reply = compareReply(10, 12, 0);
    reply.insert("url_file_root", root);
    reply.insert("compare", tree);
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    // Running code 10 and incremental code 0 select single files, the case in which the tree
    // matters.
    QVERIFY(compare(updater, reply, 10));
    QStringList storedUrls;
    for (const QVariant &entry : stored("add").toList())
        storedUrls.append(entry.toMap().value("url").toString());
    QStringList storedDels;
    for (const QVariant &entry : stored("del").toList())
        storedDels.append(entry.toMap().value("path").toString());
    // The lists are compared in order, so a different walk through the tree fails even when the
    // same entries are found.
    QCOMPARE(storedUrls, urls);
    QCOMPARE(storedDels, dels);
}

void tst_UpdateQuery::compareBody_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("body");
    // Without a mac the parameter is left out entirely and not sent with an empty value.
    QTest::newRow("no mac") << QString() << "product_id=17&version_code=1";
    // The mac contains "&", "=" and a space, which are sent as %26, %3D and %20.
    QTest::newRow("mac with separators") << "a&b=c d"
                                         << "mac=a%26b%3Dc%20d&product_id=17&version_code=1";
}

void tst_UpdateQuery::compareBody()
{
    QFETCH(QString, mac);
    QFETCH(QString, body);
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(compare(updater, compareReply(10, 12, 0), 1, mac));
    const QList<QJsonObject> seen = m_peer.requests(kCompare);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().value("method").toString(), QStringLiteral("POST"));
    // The text is compared exactly, which fixes the order of the parameters as well.
    QCOMPARE(seen.last().value("body").toString(), body);
    // An independent form decoder reads the same pairs, and no more.
    QProcess python;
    // parse_qs gives a list of values for each name, so the comparisons below use arrays. It is
    // handed the expected text, which the line above has just shown to equal the body that was
    // sent.
    python.start(QStringLiteral("/usr/bin/python3"),
        { "-c", "import sys,urllib.parse,json;print(json.dumps(urllib.parse.parse_qs(sys.argv[1])))", body });
    QVERIFY(python.waitForFinished(30000));
    const QJsonObject pairs = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    QCOMPARE(pairs.value("product_id").toArray(), QJsonArray { "17" });
    QCOMPARE(pairs.value("version_code").toArray(), QJsonArray { "1" });
    // Two pairs without a mac and three with one. Left unescaped, "a&b=c d" would split into mac=a
    // and b=c d and make four.
    QCOMPARE(pairs.size(), mac.isEmpty() ? 2 : 3);
    if (!mac.isEmpty())
        QCOMPARE(pairs.value("mac").toArray(), QJsonArray { mac });
}

QTEST_MAIN(tst_UpdateQuery)
#include "tst_updatequery.moc"
