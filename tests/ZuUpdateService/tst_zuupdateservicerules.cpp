// The update service's rules without the network: version-folder clean-up, the self-updater's reading of
// an offer and of its interval, the datagram check's offer rule, version comparison, the process test,
// chunk ranges, name checks, and whom an installer runs as.
#include "zudownloadtask.h"
#include "zuinstalltask.h"
#include "zuselfupdaterctrl.h"
#include "zuserviceapplicaion.h"
#include "zuupdatecheck.h"
#include "zuutility.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Checks the update service's rules by calling its static functions directly and by driving
// ZuInstallTask with small shell scripts. Qt Test runs the private slots in order, and a slot with
// a _data partner runs once per row, reading that row's columns through QFETCH. The install tests
// share a pattern: a temporary folder stands for the user's home, TestSessionLookup hands it to
// the task, installerIn writes a script with a matching digest, and a QSignalSpy waits for
// installerFinished. Files and settings live in temporary folders, so rows leave nothing behind
// for one another.
class tst_ZuUpdateServiceRules : public QObject
{
    Q_OBJECT
private slots:
    void cleanOldVersions_data();
    void cleanOldVersions();
    void requestFromReply_data();
    void requestFromReply();
    void taskFromOffer_data();
    void taskFromOffer();
    void checkMinutes_data();
    void checkMinutes();
    void isNewerVersion_data();
    void isNewerVersion();
    void isProcessRunning_data();
    void isProcessRunning();
    void rangeHeaderValue_data();
    void rangeHeaderValue();
    void isSafeName_data();
    void isSafeName();
    void hungInstallerIsKilled();
    void rootSessionUserRunsNothing();
    void notesOutsideHomeMakeNoFolder();
};

namespace {

// The session user: the test's own account, or nobody (65534) when the test runs as root, since an
// installer never runs as root. uid forces an account.
class TestSessionLookup : public SessionLookup
{
public:
    // The default -1 means "pick an account". The test is >= 0 and not > 0 because 0 is a real
    // request here: rootSessionUserRunsNothing passes it to force root.
    explicit TestSessionLookup(const QString &home, int uid = -1)
        : m_home(home)
        , m_uid(uid >= 0 ? uid_t(uid) : (::geteuid() == 0 ? 65534 : ::geteuid()))
    {
    }
    bool activeUser(SessionUser *user) override
    {
        // An account that can't be looked up counts as no active user, and the false result is
        // passed on to the caller.
        if (!ZuUtility::userFromUid(m_uid, user))
            return false;
        // Set after the lookup, so that the temporary folder wins over the account's real home and
        // scripts using $HOME stay inside the test's folder.
        user->home = m_home;
        return true;
    }

private:
    QString m_home;
    uid_t m_uid;
};

// A folder the session user can use: its home when the test runs as root.
bool giveToSessionUser(const QString &path) { return ::chmod(QFile::encodeName(path).constData(), 0777) == 0; }

// An installer script in folder, named like a finished download; its task info.
InstallTaskInfo installerIn(const QString &folder, const QByteArray &script)
{
    InstallTaskInfo info;
    info.installType = 1;
    info.appName = QStringLiteral("Probe");
    info.version = QStringLiteral("1.0.0");
    // The file name repeats appName and version from above, so a change to one of them has to be
    // made here too.
    info.filePath = folder + QStringLiteral("/Silent_Probe_1.0.0.exe");
    QFile file(info.filePath);
    if (file.open(QIODevice::WriteOnly))
        file.write(script);
    // Closing flushes QFile's buffer, so the whole script is on disk before a task reads it. The
    // mode set next lets other accounts read the file, which matters when root wrote it and the
    // session user is someone else.
    file.close();
    ::chmod(QFile::encodeName(info.filePath).constData(), 0644);
    // Taken from the same bytes that were written, so the digest matches the file and the install
    // tests get past a digest comparison.
    info.md5 = QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Md5).toHex());
    return info;
}

} // namespace

void tst_ZuUpdateServiceRules::cleanOldVersions_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("three versions keep the two newest")
        << QStringList { "ZuUpdateService_1.0.2.0", "ZuUpdateService_1.0.1.0", "ZuUpdateService_1.0.3.0", "Other" }
        << QStringList { "Other", "ZuUpdateService_1.0.2.0", "ZuUpdateService_1.0.3.0" };
    QTest::newRow("every part compared")
        << QStringList { "ZuUpdateService_1.0.9.0", "ZuUpdateService_1.0.10.0", "ZuUpdateService_1.0.8.0" }
        << QStringList { "ZuUpdateService_1.0.10.0", "ZuUpdateService_1.0.9.0" };
    // ZuRemoteMain has three versions, yet none goes: only folders of the product named in the
    // call count towards the two that stay.
    QTest::newRow("two matching stay, others untouched")
        << QStringList { "ZuUpdateService_1.0.1.0", "ZuUpdateService_1.0.3.0", "ZuRemoteMain_1.0.1", "ZuRemoteMain_1.0.2",
                         "ZuRemoteMain_1.0.3" }
        << QStringList { "ZuRemoteMain_1.0.1", "ZuRemoteMain_1.0.2", "ZuRemoteMain_1.0.3", "ZuUpdateService_1.0.1.0",
                         "ZuUpdateService_1.0.3.0" };
}

// Builds a root with version folders and a download cache inside it, runs the clean-up once, then
// compares what is left in both places. The first folder of the row is the one passed to the
// clean-up. The sub folder keeps the version folders from being empty, so a plain rmdir would not
// be enough to remove one.
void tst_ZuUpdateServiceRules::cleanOldVersions()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, remaining);
    QTemporaryDir root;
    for (const QString &folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder + QStringLiteral("/sub")));
    const QString cache = root.filePath(QStringLiteral("DownloadCache"));
    QVERIFY(QDir().mkpath(cache));
    // Only the service's own installers go: names that merely contain its name belong to other products.
    const QStringList others { "MySilent_ZuUpdateService_1.0.3.exe", "Silent_MyZuUpdateService_1.0.3.data",
        "Silent_ZuRemoteMain_1.0.7.0.exe", "Silent_ZuUpdateServiceHelper_1.0.3.exe" };
    // Two installers of the service itself are added to the others, one .exe and one .data, and
    // both have to be gone afterwards.
    for (const QString &name :
        others + QStringList { "Silent_ZuUpdateService_1.0.3.exe", "Silent_ZuUpdateService_1.0.4.data" }) {
        QFile file(cache + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    ZuServiceApplicaion::cleanOldVersions(root.filePath(folders.first()), cache, QStringLiteral("ZuUpdateService"));

    // The cache sits beside the version folders, so it shows up in the listing and must survive as
    // well. Sorting puts it where QDir::Name lists it.
    remaining << QStringLiteral("DownloadCache");
    remaining.sort();
    QCOMPARE(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), remaining);
    // others is compared as written, without sorting, so a name added to it must be put in its
    // alphabetical place.
    QCOMPARE(QDir(cache).entryList(QDir::Files, QDir::Name), others);
}

void tst_ZuUpdateServiceRules::requestFromReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("request"); // empty: no request
    // In a raw string the backslashes reach the JSON parser untouched: the four after "a" decode
    // to two, the two after "b" decode to one. The size is quoted, so it arrives as text.
    const QByteArray offer = R"({"code":200,"data":{"has_update":%1,"update_info":{"app_url":"https://h/a\\\\b\\c.sh",
        "app_version":"%2","app_update_desc":"notes","md5":"abc","app_size":"%3"}}})";
    const auto reply = [&offer](const char *hasUpdate, const char *version, const char *size) {
        // Works on a copy, because replace changes the array in place and offer is shared by the
        // rows.
        return QByteArray(offer).replace("%1", hasUpdate).replace("%2", version).replace("%3", size);
    };
    // The expected url decodes to one backslash in both places, so a doubled backslash is reduced
    // to one and a single one stays. The size text "3000000" becomes a number. The digest "abc" is
    // passed on as it is, unlike in taskFromOffer, which refuses short digests.
    QTest::newRow("1.0.10 is newer than 1.0.2")
        << reply("true", "1.0.10", "3000000")
        << QByteArray(R"({"ZuUpdaterTitle":"123213","appName":"ZuUpdateService","context":"notes",)"
                      R"("contextSaveDir":"","installType":1,"md5":"abc","totalSize":3000000,)"
                      R"("url":"https://h/a\\b\\c.sh","version":"1.0.10"})");
    // The installed version is 1.0.2, so the first three parts are equal and the 5 doesn't count.
    QTest::newRow("1.0.2.5 compares three parts") << reply("true", "1.0.2.5", "1") << QByteArray();
    // Refused for having two parts, although 1.1 would otherwise rank above 1.0.2.
    QTest::newRow("1.1 has too few parts") << reply("true", "1.1", "1") << QByteArray();
    QTest::newRow("has_update false") << reply("false", "1.0.10", "1") << QByteArray();
    QTest::newRow("code other than 200") << QByteArray(reply("true", "1.0.10", "1")).replace("200", "500")
                                         << QByteArray();
    // Parsing fails and gives a null document, whose object() is empty, so the function is called
    // with an object that has no keys.
    QTest::newRow("unparsable body") << QByteArray("<html>") << QByteArray();
}

void tst_ZuUpdateServiceRules::requestFromReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, request);
    QJsonObject made;
    const bool offered = ZuSelfUpdaterCtrl::requestFromReply(QJsonDocument::fromJson(reply).object(),
                                                             QStringLiteral("1.0.2"), QStringLiteral("ZuUpdateService"), &made);
    QCOMPARE(offered, !request.isEmpty());
    // QJsonObject comparison ignores key order, but a missing, extra or differently typed value
    // makes it fail.
    if (offered)
        QCOMPARE(made, QJsonDocument::fromJson(request).object());
}

void tst_ZuUpdateServiceRules::taskFromOffer_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("why"); // empty: a task
    const QByteArray offer = R"({"code":200,"data":{"has_update":true,"update_info":{"app_url":"https://h/a.sh",
        "app_version":"1.0.7","app_update_desc":"notes","md5":"%1","app_size":%2,"app_force_update":%3}}})";
    const auto reply = [&offer](const char *md5, const char *size, const char *force) {
        return QByteArray(offer).replace("%1", md5).replace("%2", size).replace("%3", force);
    };
    const char *md5 = "0123456789ABCDEF0123456789abcdef";
    // The size is 2^53 + 1. Held in a double it would round to 9007199254740992, so this row fails
    // if the size passes through one.
    QTest::newRow("forced offer") << reply(md5, "9007199254740993", "1") << QString();
    QTest::newRow("not forced") << reply(md5, "3000000", "0") << "no forced update";
    // The flag has to be the JSON number 1; the string "1" doesn't count as forced.
    QTest::newRow("force flag as text") << reply(md5, "3000000", "\"1\"") << "no forced update";
    QTest::newRow("digest too short") << reply("0123", "3000000", "1") << "no MD5 digest";
    // It has the right 32 characters but ends in "g", so checking the length alone would let it
    // through.
    QTest::newRow("digest not hexadecimal")
        << reply("0123456789abcdef0123456789abcdeg", "3000000", "1") << "no MD5 digest";
    QTest::newRow("size 0") << reply(md5, "0", "1") << "no size";
    QTest::newRow("size as other text") << reply(md5, "\"big\"", "1") << "no size";
    QTest::newRow("code other than 200") << QByteArray(reply(md5, "1", "1")).replace("200", "500") << "code is not 200";
    // With no update_info there is no force flag either, so the reason is the same as for an offer
    // that isn't forced.
    QTest::newRow("no update info") << QByteArray(R"({"code":200,"data":{"has_update":false}})") << "no forced update";
}

void tst_ZuUpdateServiceRules::taskFromOffer()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, why);
    UpdateCheckRequest request;
    request.installType = 0;
    request.appName = QStringLiteral("ZuRemoteMain");
    request.appId = QStringLiteral("103");
    request.contextSaveDir = QStringLiteral("/home/u/ctx");
    UpdateTaskInfo task;
    QString reason;
    const bool made = ZuUpdateCheck::taskFromOffer(
        offerFromReply(QJsonDocument::fromJson(reply).object()), request, &task, &reason);
    // Compared before the early return, so refusals are checked for the exact reason, and a task
    // that was made must leave the reason empty.
    QCOMPARE(reason, why);
    QCOMPARE(made, why.isEmpty());
    if (!made)
        return;
    QCOMPARE(task.url, QStringLiteral("https://h/a.sh"));
    QCOMPARE(task.version, QStringLiteral("1.0.7"));
    QCOMPARE(task.totalSize, qint64(9007199254740993)); // odd and above 2^53: exact
    // The digest keeps the mixed case of the reply.
    QCOMPARE(task.md5, QStringLiteral("0123456789ABCDEF0123456789abcdef"));
    // Name, notes folder and install type come from the request, while address, version, size and
    // digest come from the offer.
    QCOMPARE(task.appName, request.appName);
    QCOMPARE(task.contextSaveDir, request.contextSaveDir);
    QCOMPARE(task.installType, 0);
}

void tst_ZuUpdateServiceRules::checkMinutes_data()
{
    QTest::addColumn<QString>("stored"); // empty: key missing
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("missing becomes 60") << QString() << 60 << "60";
    QTest::newRow("0 becomes 60") << "0" << 60 << "60";
    QTest::newRow("not a number becomes 60") << "soon" << 60 << "60";
    QTest::newRow("5 stays") << "5" << 5 << "5";
    // Only 0 is replaced, which is also what unreadable text converts to. A negative number is
    // returned and stored unchanged.
    QTest::newRow("negative stays") << "-3" << -3 << "-3";
}

// Uses three QSettings objects in turn on the same file: one stores the value, one is read through
// readCheckMinutes, and the last shows what was left behind. The inner scopes destroy the first
// two, which writes their changes out. The last step proves that the 60 is saved and not merely
// returned.
void tst_ZuUpdateServiceRules::checkMinutes()
{
    QFETCH(QString, stored);
    QFETCH(int, minutes);
    QFETCH(QString, afterwards);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        if (!stored.isEmpty())
            settings.setValue(QStringLiteral("Default/checkUpdateTime"), stored);
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(ZuSelfUpdaterCtrl::readCheckMinutes(settings), minutes);
    }
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Default/checkUpdateTime")).toString(), afterwards);
}

void tst_ZuUpdateServiceRules::isNewerVersion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("newer");
    QTest::newRow("1.0.10 above 1.0.2") << "1.0.2" << "1.0.10" << true;
    QTest::newRow("a fourth part is not compared") << "1.0.2" << "1.0.2.9" << false;
    // The higher last part, 9 against 0, must not outweigh the lower minor part.
    QTest::newRow("older minor") << "1.2.0" << "1.1.9" << false;
    QTest::newRow("older major") << "2.0.0" << "1.5.0" << false;
    // With fewer than three parts in the current version the answer is false, even for 2.0.0.
    QTest::newRow("current too short") << "1.0" << "2.0.0" << false;
    QTest::newRow("letters read as 0") << "1.0.2" << "a.b.c" << false;
    // The current version reads as 0.0.0, so 0.0.1 is newer.
    QTest::newRow("letters current") << "a.b.c" << "0.0.1" << true;
}

void tst_ZuUpdateServiceRules::isNewerVersion()
{
    QFETCH(QString, current);
    QFETCH(QString, candidate);
    QFETCH(bool, newer);
    QCOMPARE(ZuUtility::isNewerVersion(current, candidate), newer);
}

void tst_ZuUpdateServiceRules::isProcessRunning_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("running");
    QTest::newRow("the whole name") << "ZuRemoteMainHelper" << true;
    // Matching is by prefix, so a running ZuRemoteMainHelper also makes ZuRemoteMain count as
    // running.
    QTest::newRow("a prefix") << "ZuRemoteMain" << true;
    QTest::newRow("other case") << "zuremotemain" << false;
    // Linux cuts the name in /proc/<pid>/comm to 15 characters, "ZuRemoteMainHel". A test that cut
    // both names to that length would wrongly match this row.
    QTest::newRow("longer than the name") << "ZuRemoteMainHelperX" << false;
}

void tst_ZuUpdateServiceRules::isProcessRunning()
{
    QFETCH(QString, name);
    QFETCH(bool, running);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("ZuRemoteMainHelper"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess process;
    process.start(program, { QStringLiteral("600") });
    QVERIFY(process.waitForStarted());
    // The exec has happened once /proc shows the copied name.
    QTRY_VERIFY_WITH_TIMEOUT(ZuUtility::isProcessRunning(QStringLiteral("ZuRemoteMainHelper")), 10000);
    QCOMPARE(ZuUtility::isProcessRunning(name), running);
    process.kill();
    // Waiting reaps the child, so the next row, which starts a program of the same name, can't
    // find this one still listed.
    process.waitForFinished();
}

void tst_ZuUpdateServiceRules::rangeHeaderValue_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("totalSize");
    QTest::addColumn<QString>("range");
    // The end is the smaller of size + 1048576 and totalSize. Both ends of an HTTP range are
    // inclusive, so the next chunk starts at 1048577.
    QTest::newRow("first chunk") << qint64(0) << qint64(3000000) << "bytes=0-1048576";
    QTest::newRow("second chunk") << qint64(1048577) << qint64(3000000) << "bytes=1048577-2097153";
    // 2097154 + 1048576 = 3145730 lies beyond 3000000, so totalSize is used as the end.
    QTest::newRow("last chunk ends at totalSize") << qint64(2097154) << qint64(3000000) << "bytes=2097154-3000000";
    QTest::newRow("no totalSize") << qint64(0) << qint64(0) << "bytes=0-0";
}

void tst_ZuUpdateServiceRules::rangeHeaderValue()
{
    QFETCH(qint64, size);
    QFETCH(qint64, totalSize);
    QFETCH(QString, range);
    QCOMPARE(ZuDownloadTask::rangeHeaderValue(size, totalSize), range);
}

void tst_ZuUpdateServiceRules::isSafeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("application") << "ZuRemoteMain" << true;
    QTest::newRow("version") << "1.0.7-rc_2" << true;
    // Dots are allowed, as the version row shows, so ".." has to be refused by more than a check
    // of single characters.
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("climbing") << "../x" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ZuUpdateServiceRules::isSafeName()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(ZuUtility::isSafeName(name), safe);
}

void tst_ZuUpdateServiceRules::hungInstallerIsKilled()
{
    QTemporaryDir dir;
    // QTemporaryDir makes a folder only its owner can enter. Under root the session user is
    // another account and couldn't reach the script without this.
    QVERIFY(giveToSessionUser(dir.path()));
    // Declared before the task, which holds a pointer to it, so it is destroyed after the task.
    TestSessionLookup sessions(dir.path());
    ZuInstallTask task(&sessions);
    task.setInstallTimeoutMs(500);
    QSignalSpy finished(&task, &ZuInstallTask::installerFinished);
    // exec replaces the shell with sleep, so the process that gets killed is the sleeping one and
    // no child outlives it. 600 seconds is far beyond the 30 second wait below, so only the 500 ms
    // timeout can end it in time.
    InstallTaskInfo info = installerIn(dir.path(), "exec sleep 600\n");
    info.contextSaveDir = dir.filePath(QStringLiteral("ctx"));
    task.slotPrepareInstall(info);
    QVERIFY(finished.wait(30000));
    // The second signal argument is the result: -1 here for a killed installer, 0 in the last test
    // for one that ended normally.
    QCOMPARE(finished.at(0).at(1).toInt(), -1);
    QVERIFY(QFile::exists(info.filePath)); // kept for a later try
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ctx/UpdateContext.ini"))));
}

// Whoever sits at the seat, an installer never runs with root's rights.
void tst_ZuUpdateServiceRules::rootSessionUserRunsNothing()
{
    if (::geteuid() != 0)
        QSKIP("needs root: the service's own rights are what must not pass on");
    QTemporaryDir dir;
    TestSessionLookup sessions(dir.path(), 0);
    ZuInstallTask task(&sessions);
    QSignalSpy finished(&task, &ZuInstallTask::installerFinished);
    // If the script ran, it would leave ran-as in the temporary folder, since $HOME points there.
    // Root can write there, so a missing file means the script didn't run and not that it lacked
    // permission.
    const InstallTaskInfo info = installerIn(dir.path(), "id -u > \"$HOME/ran-as\"\n");
    task.slotPrepareInstall(info);
    // wait counts only signals that arrive after it starts, so even a refusal must be reported
    // through the event loop and not from inside slotPrepareInstall.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.at(0).at(1).toInt(), -1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ran-as"))));
    QVERIFY(QFile::exists(info.filePath));
}

// A notes folder outside the user's home is refused before anything is made, even where the user could
// make it.
void tst_ZuUpdateServiceRules::notesOutsideHomeMakeNoFolder()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(outside));
    QVERIFY(giveToSessionUser(dir.path()) && giveToSessionUser(home) && giveToSessionUser(outside));
    TestSessionLookup sessions(home);
    ZuInstallTask task(&sessions);
    QSignalSpy finished(&task, &ZuInstallTask::installerFinished);
    InstallTaskInfo info = installerIn(dir.path(), "exit 0\n");
    info.contextSaveDir = outside + QStringLiteral("/new/folder");
    task.slotPrepareInstall(info);
    QVERIFY(finished.wait(30000));
    // Refusing the notes folder doesn't fail the installation: the script still runs and its exit
    // code 0 is reported.
    QCOMPARE(finished.at(0).at(1).toInt(), 0);
    // Looks for the topmost folder that would have to be created, so a path made only halfway is
    // caught too.
    QVERIFY(!QFileInfo::exists(outside + QStringLiteral("/new")));
}

// Creates a QCoreApplication, which gives the event loop that the signals and processes need
// without requiring a display.
QTEST_GUILESS_MAIN(tst_ZuUpdateServiceRules)
#include "tst_zuupdateservicerules.moc"
