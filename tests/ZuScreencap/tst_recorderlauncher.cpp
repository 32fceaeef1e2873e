// The real bin/wplugins/ZuScreencap.so in a classroom window on an X server of its own with openbox as
// its window manager, and bin/peers/fakerecorder/Lessonreel as the recorder: what the recorder gets
// (its argument list, its standard input) and what never shows (the password in /proc), the failure
// pop-ups, the process search, and the recorder's window restored or kept above.
#include "roomplugin.h"
#include "textsweep.h"
#include "xdesktop.h"

#include "coption.h"
#include "recorderwindow.h"
#include "zuappproperties.h"
#include "zuscreencap.h"
#include "zutoolaction.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <signal.h>

namespace {

const QString kRecorder = QStringLiteral(FAKERECORDER_PROGRAM);

QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

// A file that is missing or can't be read gives an empty array, the same as an empty file. A
// caller looking for text that must be absent therefore has to prove first that something was
// read.
QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only a visible pop-up counts, so null means that no note is on screen, whether it was closed,
// hidden or never made.
QWidget *failurePopup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("ZuFailurePopup") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The text a label shows whole: elided to its fixed width, the whole text is its tooltip.
QString wholeText(const QLabel *label)
{
    // An empty tooltip means that the text fitted. A tooltip beside a text without the ellipsis
    // gets a prefix, so that a comparison with the expected text fails and says why.
    if (label->toolTip().isEmpty())
        return label->text();
    return label->text().endsWith(QChar(0x2026)) ? label->toolTip() : QStringLiteral("not elided: ") + label->text();
}

} // namespace

// The plug-in and openbox start once for the whole run, while init() and cleanup() open and leave
// a room around every test and data row. A test clicks the button found by recordButton(), then
// judges the outcome by the recorder's own lines in records() or by failurePopup().
class tst_RecorderLauncher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void recorderGetsTheCredentialsOnItsInput_data();
    void recorderGetsTheCredentialsOnItsInput();
    void failurePopups_data();
    void failurePopups();
    void failurePopupTexts_data();
    void failurePopupTexts();
    void processSearch();
    void runningRecorderComesToTheFront();
    void oneButtonPerRoom();
    void screenshot();

private:
    void setRecorderPath(const QString &path);
    QList<QJsonObject> records() const;
    ZuToolAction *recordButton() const;
    qint64 startFake(const QString &program);
    void endFakes();

    // Holds the recorder's record file and the unusable programs that tests create; it goes with
    // the test object.
    QTemporaryDir m_home;
    roomplugin::Loaded m_loaded;
    QProcess m_openbox;
    QString m_recordFile;
    // Process ids that endFakes() must end. A recorder may be listed twice, once by startFake()
    // and once from its record, which does no harm.
    QList<qint64> m_started;
};

void tst_RecorderLauncher::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the plug-in loads, so that whatever derives a path from these variables from here
    // on lands in the temporary folder and not in the user's own settings.
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, m_home.path().toUtf8());
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    m_recordFile = m_home.filePath(QStringLiteral("recorder.jsonl"));
    qputenv("FAKERECORDER_RECORD", m_recordFile.toUtf8()); // inherited by every recorder started
    m_openbox.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
    QVERIFY(m_openbox.waitForStarted(10000));
    QByteArray root;
    // A started process is not yet a working window manager. The root window carries this property
    // with a window id once a manager has taken over, and the minimise and keep-above tests need
    // one that answers.
    QTRY_VERIFY_WITH_TIMEOUT(xdesktop::run("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }, &root) && root.contains("window id"), 20000);
    m_loaded = roomplugin::start(QStringLiteral(SCREENCAP_PLUGIN), QStringLiteral("ZuScreencap"));
    QVERIFY(m_loaded.core);
    QFile manifest(QStringLiteral(":/ZuScreencap/META-INF/MANIFEST.MF"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QVERIFY(manifest.readAll().contains("Plugin-SymbolicName: ZuScreencap.Chengling"));
}

void tst_RecorderLauncher::cleanupTestCase()
{
    // Qt Test calls this even after initTestCase() failed, when there may be no plug-in to stop.
    if (m_loaded.plugin)
        m_loaded.plugin->stop();
    m_openbox.terminate();
    m_openbox.waitForFinished(10000);
}

void tst_RecorderLauncher::init()
{
    // Without this, records() would still hold the starts of the previous test, and the counts of
    // 0, 1 and 2 would be wrong.
    QFile::remove(m_recordFile);
    // Set again for each test and row, because the credentials test overwrites both and leaves one
    // of them empty in some rows.
    qApp->setProperty(ZuAppProperty::kUserNamePhone, QStringLiteral("13800000001"));
    qApp->setProperty(ZuAppProperty::kPassword, QStringLiteral("s3cret pass"));
    setRecorderPath(kRecorder);
    // As the controller opens a room: the plug-ins' buttons first, then the window with its panel.
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setContext(nullptr);
    controller->initRoom(1, 1, QStringLiteral("r1"), false);
    controller->setContext(m_loaded.context);
    m_loaded.core->initContext(QStringLiteral("{\"mode\":1,\"role\":1}"));
    controller->showRoom();
    QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
}

void tst_RecorderLauncher::cleanup()
{
    endFakes();
    QVERIFY(roomplugin::leaveRoom(m_loaded));
    // A note outlives the click that raised it by about two seconds. Waiting here keeps the next
    // test from taking it for its own.
    QTRY_VERIFY(!failurePopup());
}

void tst_RecorderLauncher::setRecorderPath(const QString &path)
{
    // Tests call this after the room is open and expect the next click to follow it, so they
    // depend on the setting being read at the click and not when the button is made.
    COption(getSettingFile()).setOption(QStringLiteral("Record"), QStringLiteral("recorderPath"), path);
}

// One JSON object per line, in the order written. No file yet gives an empty list, which the
// failure tests take as proof that no recorder ran.
QList<QJsonObject> tst_RecorderLauncher::records() const
{
    QList<QJsonObject> out;
    QFile file(m_recordFile);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                out << QJsonDocument::fromJson(line).object();
        }
    }
    return out;
}

ZuToolAction *tst_RecorderLauncher::recordButton() const
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    // Searched afresh on each call, as every test has a new room. The match is on the untranslated
    // text, so tests that install a catalogue rely on the button keeping the text it got when the
    // room opened.
    for (ZuToolAction *button : room ? room->findChildren<ZuToolAction *>() : QList<ZuToolAction *>()) {
        if (button->text() == QLatin1String("Recording"))
            return button;
    }
    return nullptr;
}

// A recorder started by the test (detached, so it is no child of this process either).
qint64 tst_RecorderLauncher::startFake(const QString &program)
{
    qint64 pid = 0;
    QProcess process;
    process.setProgram(program);
    // The recorder reports what it reads from its input; the null device gives it an immediate end
    // of file instead of the test program's own input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached(&pid))
        return 0;
    m_started << pid;
    return pid;
}

// Every recorder of this test, whoever started it.
void tst_RecorderLauncher::endFakes()
{
    // Recorders started by the plug-in are known only from their records, so these must be read
    // before init() removes the file.
    for (const QJsonObject &record : records())
        m_started << qint64(record["pid"].toDouble());
    for (qint64 pid : m_started)
        ::kill(pid_t(pid), SIGTERM);
    // The exe link resolves only while the program is loaded, so a dead process still waiting to
    // be reaped counts as ended. A survivor would break processSearch(), which first expects to
    // find no recorder at all.
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(m_started.begin(), m_started.end(),
                                 [](qint64 pid) { return QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid)); }),
        10000);
    m_started.clear();
}

void tst_RecorderLauncher::recorderGetsTheCredentialsOnItsInput_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("input");
    // Login name first, then password, each closed by a newline. In the next two rows one of them
    // is empty, so neither is sent, yet the recorder must still start and leave its record.
    QTest::newRow("both: two lines") << "13800000001" << "s3cret pass" << "13800000001\ns3cret pass\n";
    QTest::newRow("no password: nothing") << "13800000001" << "" << "";
    QTest::newRow("no login name: nothing") << "" << "s3cret pass" << "";
}

// The recorder's argument list is its path alone; the credentials are its standard input, and the
// password is in neither its command line nor its environment.
void tst_RecorderLauncher::recorderGetsTheCredentialsOnItsInput()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, input);
    qApp->setProperty(ZuAppProperty::kUserNamePhone, user);
    qApp->setProperty(ZuAppProperty::kPassword, password);
    QVERIFY(recordButton());
    recordButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(records().size(), 1, 20000);
    const QJsonObject record = records().first();
    QCOMPARE(record["argv"].toArray(), QJsonArray({ kRecorder }));
    QCOMPARE(record["stdin"].toString(), input);
    const qint64 pid = qint64(record["pid"].toDouble());
    // Shows that the process is alive and readable; otherwise the two checks below would pass on
    // empty data. They look for the part of the password before its space, so a password split
    // into two arguments would be found too.
    QVERIFY(!procFile(pid, "cmdline").isEmpty());
    QVERIFY(!procFile(pid, "cmdline").contains("s3cret"));
    QVERIFY(!procFile(pid, "environ").contains("s3cret"));
    QVERIFY(!failurePopup());
}

void tst_RecorderLauncher::failurePopups_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    const QString missing = QStringLiteral("Please install the micro lesson software and use it");
    QTest::newRow("no setting") << QString() << missing;
    QTest::newRow("no such file") << m_home.filePath(QStringLiteral("nowhere/Lessonreel")) << missing;
    QTest::newRow("a relative path") << QStringLiteral("peers/fakerecorder/Lessonreel") << missing;
    QTest::newRow("a folder") << m_home.path() << missing;
    // Only a marker: the test replaces it with a file it creates. The other rows fail before any
    // start is tried and share the other message.
    QTest::newRow("a file that cannot run") << QStringLiteral("not-executable") << QStringLiteral("Software startup failed");
}

// The note holds its whole text on a dark panel of at least 200 x 40, over the middle of the room window.
void tst_RecorderLauncher::failurePopups()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    if (path == QLatin1String("not-executable")) {
        // A newly written file has no execute permission, so it exists as a regular file at an
        // absolute path and only the start itself can fail.
        path = m_home.filePath(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
    }
    setRecorderPath(path);
    recordButton()->click();
    // Asked for without waiting, so the note has to be up by the time the click returns.
    QWidget *popup = failurePopup();
    QVERIFY(popup);
    QVERIFY2(popup->width() >= 200 && popup->height() >= 40, qPrintable(QStringLiteral("%1 x %2").arg(popup->width()).arg(popup->height())));
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("labPopupText"))->text(), text);
    const QStringList faults = textsweep::Sweeper(textsweep::Language::English, {}).sweep(popup);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    const QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    QVERIFY2(textsweep::offCentre(popup, room).isEmpty(), qPrintable(textsweep::offCentre(popup, room)));
    // This wait also gives a recorder started by mistake time to write its record before the next
    // check.
    QTRY_VERIFY_WITH_TIMEOUT(!failurePopup(), 5000); // gone after 2000 ms
    QVERIFY(records().isEmpty());
}

// Both notes in each language with the program's catalogue: translated, whole, centred over the room.
void tst_RecorderLauncher::failurePopupTexts_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::addColumn<bool>("installed");
    // Three languages by two outcomes give six rows, with names such as "Japanese, start failed".
    for (const auto &language : { std::make_pair("Chinese", textsweep::Language::Chinese),
             std::make_pair("English", textsweep::Language::English),
             std::make_pair("Japanese", textsweep::Language::Japanese) }) {
        QTest::addRow("%s, not installed", language.first) << language.second << false;
        QTest::addRow("%s, start failed", language.first) << language.second << true;
    }
}

void tst_RecorderLauncher::failurePopupTexts()
{
    QFETCH(textsweep::Language, language);
    QFETCH(bool, installed);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    const char *source = installed ? "Software startup failed" : "Please install the micro lesson software and use it";
    const QString expected = QCoreApplication::translate("ZuScreencap", source);
    // translate() returns the source when the catalogue lacks an entry. Without this check an
    // untranslated note would match an equally untranslated expectation. English is left out
    // because its text may equal the source.
    if (language != textsweep::Language::English)
        QVERIFY2(expected != QLatin1String(source), source);
    QString path;
    if (installed) {
        path = m_home.filePath(QStringLiteral("not-executable"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
    }
    setRecorderPath(path);
    recordButton()->click();
    QWidget *popup = failurePopup();
    QVERIFY(popup);
    auto *label = popup->findChild<QLabel *>(QStringLiteral("labPopupText"));
    QCOMPARE(label->text(), expected);
    QStringList faults = textsweep::Sweeper(language, {}).sweep(popup);
    // Each of these short notes reads in one line, not broken before its last word.
    faults << textsweep::wrapsInside(label);
    faults << textsweep::offCentre(popup, ZuRoomMainControl::getInstance()->roomMainWidget());
    // The wrap and centring checks add an empty string when they find nothing; those go, so that
    // an empty list means no fault.
    faults.removeAll(QString());
    // Taken before the verdict, so that a failing row leaves its picture as well.
    textsweep::shoot(popup, installed ? QStringLiteral("recorder-start-failed") : QStringLiteral("recorder-not-installed"), language);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QTRY_VERIFY_WITH_TIMEOUT(!failurePopup(), 5000);
}

// The last recorder by rising process id; a name in other letter case is another program.
void tst_RecorderLauncher::processSearch()
{
    ZuScreencap launcher;
    QCOMPARE(launcher.isRunning(ZuScreencap::kProcessName), qint64(0));
    // The same program under another file name, so that letter case is the only difference the
    // search can go by.
    const QString otherCase = m_home.filePath(QStringLiteral("lessonreel"));
    QVERIFY(QFile::copy(kRecorder, otherCase));
    QVERIFY(QFile::setPermissions(otherCase, QFile::ReadOwner | QFile::ExeOwner));
    const qint64 lower = startFake(otherCase);
    QVERIFY(lower);
    // Waits until the copy is really what runs. The zero expected next would otherwise prove
    // nothing about letter case.
    QTRY_VERIFY(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(lower)).endsWith(QLatin1String("/lessonreel")));
    QCOMPARE(launcher.isRunning(ZuScreencap::kProcessName), qint64(0));
    const qint64 first = startFake(kRecorder);
    const qint64 second = startFake(kRecorder);
    QVERIFY(first && second);
    // The larger id is expected, not the later start, because process ids can wrap. With 4100 and
    // then 4101 it is 4101; had the second start received 300, it would be 4100.
    QTRY_COMPARE(launcher.isRunning(ZuScreencap::kProcessName), std::max(first, second));
}

// A minimised recorder is restored, a shown one kept above the others; either way it is started again.
void tst_RecorderLauncher::runningRecorderComesToTheFront()
{
    recordButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(records().size(), 1, 20000);
    quint32 window = 0;
    // The assignment sits inside the condition so that each retry looks again and the last result
    // is kept; 0 means no such window yet.
    QTRY_VERIFY_WITH_TIMEOUT((window = recorderwindow::find(ZuScreencap::kWindowTitle)) != 0, 20000);
    const QString id = QString::number(window);
    QVERIFY(xdesktop::run("xdotool", { "windowminimize", "--sync", id }));
    QTRY_VERIFY(recorderwindow::isMinimised(window));
    recordButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!recorderwindow::isMinimised(window), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(records().size(), 2, 20000); // the recorder is started once more

    // The second recorder's window is listed last once it is mapped: that is the one kept above.
    quint32 latest = 0;
    QTRY_VERIFY_WITH_TIMEOUT((latest = recorderwindow::find(ZuScreencap::kWindowTitle)) != window, 20000);
    const QString latestId = QString::number(latest);
    QByteArray state;
    QVERIFY(xdesktop::run("xprop", { "-id", latestId, "_NET_WM_STATE" }, &state));
    // Taken before the click, so that the state seen afterwards can only come from the second
    // case, a window that was not minimised.
    QVERIFY(!state.contains("_NET_WM_STATE_ABOVE"));
    recordButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        xdesktop::run("xprop", { "-id", latestId, "_NET_WM_STATE" }, &state) && state.contains("_NET_WM_STATE_ABOVE"), 20000);
}

void tst_RecorderLauncher::oneButtonPerRoom()
{
    // init() has already passed this context once. Neither the repeat nor text that can't be
    // parsed may add a second button or remove the first, hence exactly one.
    m_loaded.core->initContext(QStringLiteral("{\"mode\":1,\"role\":1}"));
    m_loaded.core->initContext(QStringLiteral("not json"));
    int buttons = 0;
    for (ZuToolAction *button : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<ZuToolAction *>())
        buttons += button->text() == QLatin1String("Recording") ? 1 : 0;
    QCOMPARE(buttons, 1);
}

// As a Chinese user sees it (the English source text is longer than the pop-up's fixed label).
void tst_RecorderLauncher::screenshot()
{
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/trans/ZuScreencap_CN")));
    qApp->installTranslator(&chinese);
    // An empty path leads to the "not installed" note, the one whose Chinese text is compared
    // below.
    setRecorderPath(QString());
    recordButton()->click();
    QVERIFY(failurePopup());
    // Lets the painted note reach the X server, from which the whole screen is grabbed, and stays
    // well within the note's 2000 ms.
    QTest::qWait(300);
    QVERIFY(QApplication::primaryScreen()->grabWindow(0).save(shotPath(QStringLiteral("recorder-not-installed"))));
    const QRect where = failurePopup()->geometry();
    QVERIFY(failurePopup()->grab().save(shotPath(QStringLiteral("recorder-not-installed-popup"))));
    QVERIFY(QApplication::primaryScreen()->geometry().contains(where));
    QCOMPARE(wholeText(failurePopup()->findChild<QLabel *>(QStringLiteral("labPopupText"))),
        QStringLiteral("请安装微课软件后使用"));
    qApp->removeTranslator(&chinese);
}

// Creates the QApplication and runs the private slots. The moc include after it is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_RecorderLauncher)
#include "tst_recorderlauncher.moc"
