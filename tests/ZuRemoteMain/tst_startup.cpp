// The main program's start-up rules: scale factor by screen height, build tag, plug-in cache key, command
// line and platform addresses.
#include "startup.h"
#include "zuappproperties.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace ZuStartup;

// Checks the start-up functions one by one, mostly as tables: a _data slot fills the rows and the
// slot of the same name runs once for each row. The functions are called directly, without
// starting the main program; the tests touch the outside only through an environment variable, a
// Python process and a small shell script. No test relies on what another one left behind, so they
// can be reordered or run singly.
class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    // The rows stand in pairs on both sides of each step, so a comparison that is off by one
    // shows: 2880 gives 3 while 2879 gives 2.5, and 1440 gives 1.5 while 1439 gives 1.
    void scaleFactor_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("factor");
        QTest::newRow("2880") << 2880 << "3";
        QTest::newRow("2879") << 2879 << "2.5";
        QTest::newRow("2400") << 2400 << "2.5";
        QTest::newRow("2399") << 2399 << "2";
        QTest::newRow("1920") << 1920 << "2";
        QTest::newRow("1919") << 1919 << "1.5";
        QTest::newRow("1440") << 1440 << "1.5";
        QTest::newRow("1439") << 1439 << "1";
        QTest::newRow("900") << 900 << "1";
    }
    void scaleFactor()
    {
        QFETCH(int, height);
        QFETCH(QString, factor);
        // Compared as text, so the formatting counts too: a whole factor is "3", not "3.0".
        QCOMPARE(scaleFactorText(scaleFactorForHeight(height)), factor);
    }

    // Qt's own texts follow the chosen language (the bundled Debian catalogues), so a dialog's buttons are
    // not Chinese under English; a value outside 0..2 keeps Qt's Chinese and no program catalogue.
    void cataloguesByLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("qtCancel");
        QTest::addColumn<QString>("program");
        QTest::newRow("Chinese") << 0 << QString::fromUtf8("取消") << ":/translation/ZuRemoteClass_zh_CN.qm";
        // The empty text means that no Qt catalogue is expected: Qt's source texts are English
        // already. The program's own catalogue is still named.
        QTest::newRow("English") << 1 << QString() << ":/translation/ZuRemoteClass_en_US.qm";
        QTest::newRow("Japanese") << 2 << QString::fromUtf8("キャンセル") << ":/translation/ZuRemoteClass_ja_JP.qm";
        QTest::newRow("unknown value") << 5 << QString::fromUtf8("取消") << QString();
    }
    void cataloguesByLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, qtCancel);
        QFETCH(QString, program);
        QCOMPARE(programCatalogue(language), program);
        QCOMPARE(qtCatalogue(language).isEmpty(), qtCancel.isEmpty());
        // Nothing to load for such a row; the line above has already checked that the catalogue
        // name is empty too.
        if (qtCancel.isEmpty())
            return;
        QTranslator qt;
        QVERIFY2(qt.load(qtCatalogue(language)), qPrintable(qtCatalogue(language)));
        // Looks the text up in the loaded catalogue itself, so the translator need not be
        // installed on the application.
        QCOMPARE(qt.translate("QPlatformTheme", "Cancel"), qtCancel);
    }

    void chromiumFlags_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray ours = "--renderer-process-limit=1 --enable-aggressive-domstorage-flushing "
                                "--disable-features=BlinkGenPropertyTrees,TranslateUI";
        QTest::newRow("none set") << QByteArray() << ours;
        QTest::newRow("after the caller's") << QByteArray("--disable-gpu") << "--disable-gpu " + ours;
        // A renderer limit from the caller leaves the whole value as it was: the other two flags
        // are not appended either.
        QTest::newRow("the caller's renderer limit kept")
            << QByteArray("--renderer-process-limit=3") << QByteArray("--renderer-process-limit=3");
    }

    void chromiumFlags()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // The first row stores an empty value here, so it covers a variable that is set but empty.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", before);
        setChromiumFlags();
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), after);
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }

    void buildTagFromCompilerTexts()
    {
        // The compiler's date text pads a one-digit day with a space, hence the two blanks before
        // 3; the tag must turn "Mar  3 2025" into 2025-03-03.
        QCOMPARE(buildTag("ZuRemoteMain", "1.0.6.0", "Mar  3 2025", "15:00:51"),
            QStringLiteral("ZuRemoteMain_V1.0.6.0_2025-03-03-15-00-51"));
        QCOMPARE(buildTag("ZuRemoteMain", "1.0.6.0", "Dec 14 2026", "09:05:01"),
            QStringLiteral("ZuRemoteMain_V1.0.6.0_2026-12-14-09-05-01"));
    }

    // The key is MD5 over tag + folder: checked against Python's hashlib, and it moves with either part.
    void pluginCacheKeyFollowsTagAndFolder()
    {
        const QString tag = QStringLiteral("ZuRemoteMain_V1.0.6.0_2025-03-03-15-00-51");
        // The non-ASCII folder makes the encoding matter: the digest has to be taken over UTF-8
        // bytes, as encode() does in the script.
        const QString folder = QStringLiteral("/opt/zu/课堂");
        QProcess python;
        python.start("/usr/bin/python3",
            { "-c", "import hashlib,sys; print(hashlib.md5((sys.argv[1]+sys.argv[2]).encode()).hexdigest())", tag,
                folder });
        QVERIFY(python.waitForFinished(30000));
        // print ends its output with a newline, which trimmed() removes before the comparison.
        QCOMPARE(pluginCacheKey(tag, folder), QString::fromLatin1(python.readAllStandardOutput().trimmed()));
        QVERIFY(pluginCacheKey(tag, folder) != pluginCacheKey(tag, folder + "2"));
        QVERIFY(pluginCacheKey(tag, folder) != pluginCacheKey(tag + "1", folder));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("onStdin");
        using K = CommandLine::Kind;
        QTest::newRow("none") << QStringList() << int(K::Normal) << ""
                              << ""
                              << "" << false;
        // The link is expected back unchanged, capitals included, so a check that ignores case
        // must not hand on a lowered copy.
        QTest::newRow("link in mixed case")
            << QStringList { "zu://join?CourseNumber=12" } << int(K::Scheme) << "zu://join?CourseNumber=12"
            << ""
            << "" << false;
        QTest::newRow("one other argument") << QStringList { "hello" } << int(K::Normal) << ""
                                            << ""
                                            << "" << false;
        QTest::newRow("runCtk") << QStringList { "runCtk" } << int(K::RunCtk) << ""
                                << ""
                                << "" << false;
        // With two arguments the second is the password whatever it contains; "coursenumber" must
        // not turn the pair into a link.
        QTest::newRow("two, second with coursenumber")
            << QStringList { "u", "coursenumber" } << int(K::Credentials) << ""
            << "u"
            << "coursenumber" << false;
        // A lone "-" is a marker, not a password: the password stays empty and the flag tells the
        // caller to read it from standard input.
        QTest::newRow("password on standard input") << QStringList { "u", "-" } << int(K::Credentials) << ""
                                                    << "u"
                                                    << "" << true;
        // Three arguments fall back to a normal start, and none of them is taken as user or
        // password.
        QTest::newRow("three") << QStringList { "a", "b", "c" } << int(K::Normal) << ""
                               << ""
                               << "" << false;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        const CommandLine line = parseCommandLine(arguments);
        // Cast to int to match the column, which spares the enum a meta-type registration; QTEST
        // compares with the current row's column of that name.
        QTEST(int(line.kind), "kind");
        QTEST(line.scheme, "scheme");
        QTEST(line.userName, "user");
        QTEST(line.password, "password");
        QTEST(line.passwordOnStdin, "onStdin");
    }

    void platformDomain_data()
    {
        QTest::addColumn<int>("service");
        QTest::addColumn<int>("saas");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QVariant>("expected");
        const QVariant loopback = QStringLiteral("https://127.0.0.1");
        // The saas value 3 alone would set nothing, as a later row shows, so the expected address
        // can come only from the domain argument.
        QTest::newRow("domain wins") << 0 << 3 << "https://school.example" << QVariant("https://school.example");
        QTest::newRow("service 0: first host") << 0 << 2 << "" << loopback;
        QTest::newRow("saas 0") << 1 << 0 << "" << loopback;
        QTest::newRow("saas 2") << 1 << 2 << "" << loopback;
        // An invalid QVariant is what property() returns for a name that was never set, so this
        // row tells "unset" from "set to an empty string".
        QTest::newRow("saas 3 leaves it unset") << 1 << 3 << "" << QVariant();
        QTest::newRow("saas -1 leaves it unset") << 1 << -1 << "" << QVariant();
    }
    void platformDomain()
    {
        QFETCH(int, service);
        QFETCH(int, saas);
        QFETCH(QString, domain);
        QFETCH(QVariant, expected);
        // A new object for each row; otherwise a domain set by one row could hide that the next
        // leaves it unset.
        QObject application;
        setPlatformProperties(&application, service, saas, domain);
        QCOMPARE(application.property(ZuAppProperty::kZuDomain), expected);
        QCOMPARE(application.property(ZuAppProperty::kZuAppId).toString(), QStringLiteral("103"));
        QCOMPARE(application.property(ZuAppProperty::kZuService).toInt(), service);
        for (const char *host : { ZuAppProperty::kZuHost1, ZuAppProperty::kZuHost4 })
            QCOMPARE(application.property(host).toString(), QStringLiteral("https://127.0.0.1"));
    }

    // The restart hands the password over standard input, never as an argument.
    void restartPassesThePasswordOnStandardInput()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath("child");
        const QString out = dir.filePath("out");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The child writes its argument count, two arguments and then its whole standard input to
        // a temporary file, and renames that at the end. So once the output file exists it is
        // complete. cat returns only at end of input, so the parent's side of the pipe has to be
        // closed.
        file.write("#!/bin/sh\nprintf '%s|%s|%s|' \"$#\" \"$1\" \"$2\" > \"$0.tmp\"\ncat >> \"$0.tmp\"\n"
                   "mv \"$0.tmp\" "
            + QFile::encodeName(out) + "\n");
        // Closing flushes the script to disk before it is run.
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        QVERIFY(startDetachedWithPassword(script, QStringLiteral("user2"), QStringLiteral("s3cret 密码")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 30000);
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // Two arguments, "user2" and "-", then the password from standard input. The final newline
        // arrives with the password, as the printf format has none.
        QCOMPARE(QString::fromUtf8(result.readAll()), QStringLiteral("2|user2|-|s3cret 密码\n"));
        // A program that cannot be started has to be reported as false, so the caller learns that
        // no successor is running.
        QVERIFY(!startDetachedWithPassword(dir.filePath("missing"), "u", "p"));
    }
};

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
