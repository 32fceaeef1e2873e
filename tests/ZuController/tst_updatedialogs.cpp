// The updater's two dialogs: what the progress dialog and the prompt dialog show for given figures and
// update information, what a forced update leaves the user, and screenshots of each page under Xvfb
// (written to bin/tests/updatedialogs/screenshots/), and every page swept and shot in each language.
#include "updatedialog.h"
#include "updatemain.h"
#include "textsweep.h"
#include "zumaincontroller.h"
#include "updateprogramdialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {
// A qint64, so the products below are computed in 64 bits: 10 * kGiB is 10737418240, far above the
// int maximum of 2147483647.
constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// Looks through all descendants by object name and gives null when none of type T has it. Callers
// use the result at once, so the names in the dialogs and the strings here must change together.
template<typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// A full set of update information with Chinese texts of several lines; totalsize is 50 MiB.
QVariantMap sampleInfo()
{
    return { { "ver", "5.4.1" }, { "content", "修复了白板同步的问题。\n新增课程提醒。" }, { "state", 1 },
        { "totalsize", 52428800 }, { "appName", "澄岭远程互动" },
        { "updateDesc", "1. 白板书写更流畅\n2. 修复课堂视频偶尔黑屏\n3. 新增课程提醒" } };
}
} // namespace

class tst_UpdateDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // First, English first: its updater is the process's first, made after the program's catalogue.
    void textsInEachLanguage_data();
    void textsInEachLanguage();
    void percentLabelAndBar_data();
    void percentLabelAndBar();
    void sizeAndTitle_data();
    void sizeAndTitle();
    void forcedHidesIgnoreAndClose();
    void progressDialogScreenshots();
    void promptPercent_data();
    void promptPercent();
    void promptForcedHidesIgnore();
    void promptFailedDownloadReturnsToOffer();
    void promptScreenshot();

private:
    void storeState(const QVariantMap &values);
    void shoot(QWidget *widget, const QString &name);
    static QString stateFile();

    // Holds the redirected data and cache folders, and is deleted with the test object, so no
    // state survives a run.
    QTemporaryDir m_home;
    QString m_shots;
};

void tst_UpdateDialogs::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before anything asks for stateFile(), whose path follows XDG_DATA_HOME on Linux. Without
    // this the tests would delete and rewrite the update.ini of the user running them.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
    m_shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(m_shots);
}

// Qt Test calls this before each test function and again before each data row, so a state stored
// by one never reaches the next. Removing a file that doesn't exist just returns false.
void tst_UpdateDialogs::init()
{
    QFile::remove(stateFile());
}

// The user's state file: the program folder is only read.
QString tst_UpdateDialogs::stateFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/config/update.ini");
}

// Adds or replaces keys in the "update" group and leaves the others: in promptForcedHidesIgnore
// the second call sets need to 1 while versionCode stays 12. The settings object writes the file
// when it is destroyed at the end, so a dialog can read it as soon as this returns.
void tst_UpdateDialogs::storeState(const QVariantMap &values)
{
    QDir().mkpath(QFileInfo(stateFile()).absolutePath());
    QSettings settings(stateFile(), QSettings::IniFormat);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(QStringLiteral("update/") + it.key(), it.value());
}

// The checks return from this helper only. A failure is recorded, but the calling test carries on
// with its next line.
void tst_UpdateDialogs::shoot(QWidget *widget, const QString &name)
{
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QCoreApplication::processEvents();
    QVERIFY(widget->grab().save(m_shots + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void tst_UpdateDialogs::percentLabelAndBar_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // A total of 0 must give 0% rather than a division by zero.
    QTest::newRow("0 of 0") << qint64(0) << qint64(0) << "0%" << 0 << 0;
    QTest::newRow("512 of 1024") << qint64(512) << qint64(1024) << "50%" << 1024 << 512;
    QTest::newRow("1 of 3") << qint64(1) << qint64(3) << "33%" << 3 << 1;
    // The maximum of -1 is no expected value; it tells the test to skip the bar and check only the
    // label.
    QTest::newRow("5 of unknown") << qint64(5) << qint64(-1) << "0%" << -1 << 5;
    // QProgressBar counts in int, so a total beyond that range is shown in thousandths: 5 of 10
    // GiB is 500 of 1000, and 1 of 3 GiB is 333. Smaller totals go to the bar unchanged.
    QTest::newRow("5 of 10 GiB") << 5 * kGiB << 10 * kGiB << "50%" << 1000 << 500;
    QTest::newRow("1 of 3 GiB") << 1 * kGiB << 3 * kGiB << "33%" << 1000 << 333;
    // 2147483649 bytes is just past the int maximum, and a complete download must still reach the
    // bar's end.
    QTest::newRow("all of 2 GiB + 1") << 2 * kGiB + 1 << 2 * kGiB + 1 << "100%" << 1000 << 1000;
}

void tst_UpdateDialogs::percentLabelAndBar()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, label);
    QFETCH(int, maximum);
    QFETCH(int, value);
    UpdateProgramDialog dialog;
    dialog.setDownloadPercent(received, total);
    QCOMPARE(child<QLabel>(&dialog, "valuelabel")->text(), label);
    auto *bar = child<QProgressBar>(&dialog, "progressBar");
    if (maximum >= 0) { // a negative total leaves the bar's own clamping to Qt
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->value(), value);
    }
}

void tst_UpdateDialogs::sizeAndTitle_data()
{
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("title");
    // 5242880 / 1048576 = 5. The title has two spaces between the name and the V.
    QTest::newRow("5 MiB") << QVariantMap { { "totalsize", 5242880 }, { "appName", "App" }, { "ver", "5.4.1" } } << "5M"
                           << "App  V5.4.1";
    // Whole MiB are cut off, not rounded: one byte short of 1 MiB shows 0M. With no appName and no
    // ver, only the fixed part of the title is left.
    QTest::newRow("just under 1 MiB") << QVariantMap { { "totalsize", 1048575 } } << "0M"
                                      << "  V";
    // The byte count doesn't fit an int, so it has to be read as 64 bits: 12 * 1024 = 12288.
    QTest::newRow("12 GiB") << QVariantMap { { "totalsize", 12 * kGiB } } << "12288M"
                            << "  V";
    QTest::newRow("nothing") << QVariantMap {} << "0M"
                             << "  V";
}

void tst_UpdateDialogs::sizeAndTitle()
{
    QFETCH(QVariantMap, info);
    QFETCH(QString, size);
    QFETCH(QString, title);
    UpdateProgramDialog dialog;
    dialog.setUpdateInfo(info);
    QCOMPARE(child<QLabel>(&dialog, "sizelabel")->text(), size);
    auto *titleLabel = child<QLabel>(&dialog, "label_2");
    QCOMPARE(titleLabel->text(), title);
    // Title and logo centred on the dialog; the size 10 pixels right of the title.
    // Centred on the dialog's rectangle (in the frame's coordinates), to the pixel an odd width allows.
    QVERIFY(qAbs(titleLabel->geometry().center().x() - dialog.rect().center().x()) <= 1);
    QVERIFY(qAbs(child<QLabel>(&dialog, "label")->geometry().center().x() - dialog.rect().center().x()) <= 1);
    // QRect::right() is the last column inside the rectangle, so 11 more leaves 10 free. A title
    // at x 100 and 50 wide has right() 149; the size label starts at 160, with columns 150 to 159
    // between them.
    QCOMPARE(child<QLabel>(&dialog, "sizelabel")->x(), titleLabel->geometry().right() + 11);
}

void tst_UpdateDialogs::forcedHidesIgnoreAndClose()
{
    UpdateProgramDialog dialog;
    dialog.setForceUpdate(true);
    dialog.setUpdateInfo(sampleInfo());
    // isVisible() is false for every child of a hidden dialog, so the checks on hidden buttons
    // only tell something once the dialog is shown.
    dialog.show();
    auto *stack = child<QStackedWidget>(&dialog, "stackedWidget");
    // Goes through all three pages, because a button on a page that isn't current counts as
    // invisible whatever the forced flag did.
    for (int page = 0; page < 3; ++page) {
        stack->setCurrentIndex(page);
        QVERIFY(!child<QPushButton>(&dialog, "ignoreBtn")->isVisible());
        QVERIFY(!child<QPushButton>(&dialog, "closeButton")->isVisible());
    }
    // The accept button can only be visible while its own page is the current one.
    stack->setCurrentIndex(0);
    QVERIFY(child<QPushButton>(&dialog, "acceptBtn")->isVisible());
    shoot(&dialog, QStringLiteral("progress_forced"));
    // Lifting the flag on a dialog already on screen must bring both buttons back without another
    // setUpdateInfo.
    dialog.setForceUpdate(false);
    QVERIFY(child<QPushButton>(&dialog, "ignoreBtn")->isVisible());
    QVERIFY(child<QPushButton>(&dialog, "closeButton")->isVisible());
}

void tst_UpdateDialogs::progressDialogScreenshots()
{
    UpdateProgramDialog dialog;
    QCOMPARE(dialog.size(), QSize(668, 444));
    dialog.setForceUpdate(false);
    dialog.setUpdateInfo(sampleInfo());
    dialog.show();
    shoot(&dialog, QStringLiteral("progress_offer"));

    auto *stack = child<QStackedWidget>(&dialog, "stackedWidget");
    // The page is switched by hand, so the progress view can be shot without pressing the accept
    // button.
    stack->setCurrentIndex(1); // the page the accept button opens
    dialog.setDownloadPercent(5 * kGiB, 10 * kGiB);
    QCOMPARE(child<QLabel>(&dialog, "valuelabel")->text(), QStringLiteral("50%"));
    shoot(&dialog, QStringLiteral("progress_50"));

    // Watches from before the download result to after the close: neither a finished download nor
    // the close button may ask for the installation.
    QSignalSpy install(&dialog, &UpdateProgramDialog::startInstall);
    dialog.onDownloadFinished(false);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_2")); // a failure changes nothing
    dialog.onDownloadFinished(true);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_3"));
    shoot(&dialog, QStringLiteral("progress_install"));

    // The close button rejects the dialog.
    QTimer::singleShot(0, &dialog, [&dialog] { child<QPushButton>(&dialog, "closeButton")->click(); });
    // exec() blocks until the dialog closes, which is why the click was queued beforehand; it runs
    // inside exec()'s own event loop.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(install.count(), 0);
}

void tst_UpdateDialogs::promptPercent_data()
{
    QTest::addColumn<qint64>("cur");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // The same figures as for the progress dialog, but this dialog writes the percentage into the
    // bar's format instead of a separate label.
    QTest::newRow("512 of 1024") << qint64(512) << qint64(1024) << "50%" << 1024 << 512;
    QTest::newRow("1 of 3") << qint64(1) << qint64(3) << "33%" << 3 << 1;
    QTest::newRow("0 of 0") << qint64(0) << qint64(0) << "0%" << 0 << 0;
    QTest::newRow("5 of 10 GiB") << 5 * kGiB << 10 * kGiB << "50%" << 1000 << 500;
}

void tst_UpdateDialogs::promptPercent()
{
    QFETCH(qint64, cur);
    QFETCH(qint64, total);
    QFETCH(QString, format);
    QFETCH(int, maximum);
    QFETCH(int, value);
    UpdateDialog dialog;
    // Called by name through the meta-object. invokeMethod returns false when no method matches
    // the name and argument types, so a renamed slot or changed parameter fails here and not at
    // compile time.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "onDealPercent", Q_ARG(qint64, cur), Q_ARG(qint64, total)));
    auto *bar = child<QProgressBar>(&dialog, "progressBar");
    QCOMPARE(bar->format(), format);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), value);
}

void tst_UpdateDialogs::promptForcedHidesIgnore()
{
    // The state file decides here, not the information passed in: the same sampleInfo() hides the
    // ignore button with need 2 and shows it with need 1.
    storeState({ { "need", 2 }, { "versionCode", 12 } });
    UpdateDialog dialog;
    dialog.setUpdateInfo(sampleInfo());
    dialog.show();
    QVERIFY(!child<QPushButton>(&dialog, "btnIgnore")->isVisible());
    QVERIFY(child<QPushButton>(&dialog, "btnUpdate")->isVisible());
    QCOMPARE(child<QLabel>(&dialog, "label_versions")->text(), QStringLiteral("5.4.1"));
    shoot(&dialog, QStringLiteral("prompt_forced"));

    // Changed while the dialog exists; the next setUpdateInfo must show the new state without
    // building a new updater.
    storeState({ { "need", 1 } });
    UpdateMain *first = dialog.updateMain();
    dialog.setUpdateInfo(sampleInfo());
    QCOMPARE(dialog.updateMain(), first); // kept, with its connections
    QVERIFY(child<QPushButton>(&dialog, "btnIgnore")->isVisible());
}

void tst_UpdateDialogs::promptFailedDownloadReturnsToOffer()
{
    // A file update whose only file leaves the update folder fails at once: the updater's box and the
    // dialog's box, once each even after a second setUpdateInfo (no doubled connections).
    storeState({ { "need", 1 }, { "isDown", false },
        { "add",
            QVariantList { QVariantMap {
                { "url", "http://127.0.0.1:9/x" }, { "path", "../x" }, { "md5", "m" }, { "size", 1 } } } } });
    UpdateDialog dialog;
    dialog.setUpdateInfo(sampleInfo());
    dialog.setUpdateInfo(sampleInfo());
    dialog.move(20, 20); // away from the screen's centre, where a box without a parent would show
    dialog.show();
    QStringList texts;
    QStringList offCentre;
    QTimer closer;
    // A modal box holds up the code that opened it, so a repeating timer, which still fires in the
    // box's event loop, reads and closes each one. Title and text are joined with a bar to compare
    // both at once.
    connect(&closer, &QTimer::timeout, &dialog, [&texts, &offCentre, &dialog] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            texts.append(box->windowTitle() + QLatin1Char('|') + box->text());
            offCentre.append(textsweep::offCentre(box, &dialog));
            box->accept();
        }
    });
    closer.start(20);
    child<QPushButton>(&dialog, "btnUpdate")->click();
    QTRY_COMPARE_WITH_TIMEOUT(texts.size(), 2, 30000);
    // offCentre gives an empty string for a box centred on the dialog, so two empty strings mean
    // both boxes were.
    QCOMPARE(offCentre, QStringList({ QString(), QString() }));
    // About ten ticks of the 20 ms timer, enough for a third box to be noticed and counted.
    QTest::qWait(200);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(1), QStringLiteral("错误|升级失败，请去官网进行下载"));
    // After the failure the user is back on the page with the offer and can try again.
    QCOMPARE(
        child<QStackedWidget>(&dialog, "stackedWidget")->currentWidget()->objectName(), QStringLiteral("pageInfo"));
}

void tst_UpdateDialogs::promptScreenshot()
{
    storeState({ { "need", 1 } });
    UpdateDialog dialog;
    QCOMPARE(dialog.size(), QSize(589, 445));
    dialog.setUpdateInfo(sampleInfo());
    dialog.show();
    shoot(&dialog, QStringLiteral("prompt_offer"));
    auto *stack = child<QStackedWidget>(&dialog, "stackedWidget");
    // The progress page is set up by hand, label and hidden button included, so no download runs
    // for the picture.
    stack->setCurrentIndex(1);
    child<QLabel>(&dialog, "labelTip_1")->setText(QStringLiteral("下载，请耐心等待..."));
    child<QPushButton>(&dialog, "btnReboot")->hide();
    QVERIFY(QMetaObject::invokeMethod(&dialog, "onDealPercent", Q_ARG(qint64, 5 * kGiB), Q_ARG(qint64, 10 * kGiB)));
    shoot(&dialog, QStringLiteral("prompt_50"));
    // A successful end swaps the progress bar for the reboot button and changes the tip; the three
    // checks below cover each part.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "onDownloadFinished", Q_ARG(bool, true)));
    QCOMPARE(child<QLabel>(&dialog, "labelTip_1")->text(), QStringLiteral("下载完成"));
    QVERIFY(child<QPushButton>(&dialog, "btnReboot")->isVisible());
    QVERIFY(!child<QProgressBar>(&dialog, "progressBar")->isVisible());
    shoot(&dialog, QStringLiteral("prompt_ready"));
}

void tst_UpdateDialogs::textsInEachLanguage_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

// Every page of both dialogs and the failure box in the chosen language; the server's notes and the
// application's name are shown as they come.
void tst_UpdateDialogs::textsInEachLanguage()
{
    QFETCH(textsweep::Language, language);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    // Checked before any dialog is built, so a catalogue that fails to load isn't reported as a
    // page full of untranslated texts.
    QVERIFY(catalogues.loaded());
    // Plain ASCII texts, unlike sampleInfo(), so Chinese characters found on a page can't have
    // come from this data.
    const QVariantMap info { { "ver", "5.4.1" }, { "state", 1 }, { "totalsize", 52428800 }, { "appName", "Zuvo" },
        { "updateDesc", "1. Smoother board\n2. Course reminders" }, { "content", "1. Smoother board" } };
    // The program sets its language with its catalogues; the updater's own Chinese catalogue follows it.
    const int before = ZuMainController::getInstance()->language();
    // The controller's numbers as used here: 0 for Chinese, 1 for English, 2 for Japanese.
    ZuMainController::getInstance()->setLanguage(
        language == textsweep::Language::Chinese ? 0 : language == textsweep::Language::Japanese ? 2 : 1);
    // The controller is shared by the whole process. The guard puts its language back even when a
    // QVERIFY leaves the function early, so later tests don't run in this row's language.
    const auto restore = qScopeGuard([before] { ZuMainController::getInstance()->setLanguage(before); });
    // The first string has to equal the title the progress dialog builds from info, both spaces
    // included; change it along with appName or ver.
    const textsweep::Options options { { QStringLiteral("Zuvo  V5.4.1"), QStringLiteral("5.4.1") }, {}, {} };
    QStringList faults;
    // Faults are collected under the page's name instead of ending the test, so one run lists
    // those of all pages. A failing QVERIFY in here leaves only the lambda.
    const auto sweep = [&](QWidget *window, const QString &name) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(50); // style sheets settle
        QVERIFY(!textsweep::shoot(window, name, language).isEmpty());
        for (const QString &fault : textsweep::Sweeper(language, options).sweep(window))
            faults << name + QStringLiteral(": ") + fault;
    };

    UpdateProgramDialog program;
    program.setForceUpdate(false);
    program.setUpdateInfo(info);
    program.show();
    auto *programPages = child<QStackedWidget>(&program, "stackedWidget");
    const QStringList programNames { "update-offer", "update-progress", "update-install" };
    for (int page = 0; page < programNames.size(); ++page) {
        programPages->setCurrentIndex(page);
        program.setDownloadPercent(5 * kGiB, 10 * kGiB);
        sweep(&program, programNames.at(page));
    }
    program.hide();

    // Stored before the prompt is built and filled, so its ignore button is shown and swept as
    // well.
    storeState({ { "need", 1 } });
    UpdateDialog prompt;
    prompt.setUpdateInfo(info);
    prompt.show();
    sweep(&prompt, QStringLiteral("update-prompt"));
    child<QStackedWidget>(&prompt, "stackedWidget")->setCurrentIndex(1);
    child<QLabel>(&prompt, "labelTip_1")
        ->setText(QCoreApplication::translate("UpdateDialog", "Download, please be patient..."));
    child<QPushButton>(&prompt, "btnReboot")->hide(); // as the update button leaves it
    QVERIFY(QMetaObject::invokeMethod(&prompt, "onDealPercent", Q_ARG(qint64, 5 * kGiB), Q_ARG(qint64, 10 * kGiB)));
    sweep(&prompt, QStringLiteral("update-prompt-progress"));
    // Queued before the failure is reported, because the box then holds up that call. The lambda
    // runs in the box's event loop, waits until the box is the active modal widget, sweeps it and
    // closes it so the call can return.
    QTimer::singleShot(0, &prompt, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        sweep(box, QStringLiteral("update-failed"));
        faults << textsweep::offCentre(box, &prompt);
        box->accept();
    });
    QVERIFY(QMetaObject::invokeMethod(&prompt, "onDownloadFinished", Q_ARG(bool, false)));
    // The failure went back to the offer page, so the progress page is chosen again before success
    // is reported.
    child<QStackedWidget>(&prompt, "stackedWidget")->setCurrentIndex(1);
    QVERIFY(QMetaObject::invokeMethod(&prompt, "onDownloadFinished", Q_ARG(bool, true)));
    sweep(&prompt, QStringLiteral("update-prompt-ready"));
    // offCentre added an empty entry if the box was centred; left in, it would make the list look
    // like a fault.
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Widgets need the full QApplication that this main creates, and so a display such as Xvfb.
QTEST_MAIN(tst_UpdateDialogs)
#include "tst_updatedialogs.moc"
