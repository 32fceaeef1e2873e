// The login window's server settings dialog and update notes, alone and from the window: what the dialog
// shows from setting.ini, what a confirm writes (and nothing else), cancel and close, the window's end of
// the login after a confirmed change; the notes of the running version shown once and their file deleted.
#include "accountconfig.h"
#include "dialoglanguage.h"
#include "httpsession.h"
#include "loginaskdlg.h"
#include "loginfixture.h"
#include "logintips.h"
#include "loginmain.h"
#include "loginsession.h"
#include "loginwidget.h"
#include "modalhand.h"
#include "privatesettingdlg.h"
#include "textsweep.h"
#include "toast.h"
#include "updatecontextdlg.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <utility>

using namespace loginfixture;

using Settings = QMap<QString, QString>; // "group/key" -> value as text

// The tests share one process, one setting.ini and one set of application properties, so a test
// starts from a known state only through init(), which Qt Test runs before every test function and
// again before every data row. The slots run in the order of their declaration, which is why those
// that switch the language stand behind those that read the source texts. A slot ending in _data
// supplies the rows for the slot of the same name.
class tst_LoginDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void defaultsWithoutFile();
    void showsStored_data();
    void showsStored();
    void confirm_data();
    void confirm();
    void confirmWritesOnlyItsKeys();
    void cancelAndCloseWriteNothing_data();
    void cancelAndCloseWriteNothing();
    void confirmedChangeEndsLogin();
    void notes_data();
    void notes();
    void notesShownOnceByWindow();
    void notesVersionInEnglish();
    void openDialogFollowsTheLanguage_data();
    void openDialogFollowsTheLanguage();
    // These switch the program's language: after the rows that read the untranslated texts.
    void languageBoxShowsTheLanguageInUse_data();
    void languageBoxShowsTheLanguageInUse();
    void centredOnTheLoginWindow();
    void deploymentButtonsFitTheirTexts_data();
    void deploymentButtonsFitTheirTexts();
    void textsInEachLanguage_data();
    void textsInEachLanguage();

private:
    // Searches all descendants for one that has both the type and the object name, and gives null
    // when there is none. The names passed in are therefore tied to the object names of the
    // dialogs and have to change with them.
    template<typename T> static T *child(QWidget *w, const char *name) { return w->findChild<T *>(name); }
    static Settings readAll();
    static void writeNotes(const QStringList &keys);

    LoginPeers m_peers;
    // Folder for the account configuration while the tests run; it is deleted with its contents
    // when the test object goes.
    QTemporaryDir m_config;
    // Read once in initTestCase(), before the first init() deletes setting.ini. Tests that need
    // the address write it back themselves, and cleanupTestCase() does it at the end.
    QString m_domain; // what the fixture stored, put back after each test
};

// Runs once, ahead of the first init(). What is read from setting.ini here is what was there
// before the tests began to delete the file.
void tst_LoginDialogs::initTestCase()
{
    QVERIFY(m_peers.start());
    QVERIFY(m_config.isValid());
    // The account that centredOnTheLoginWindow() saves goes into the temporary folder set here.
    AccountConfig::getInstance()->setFolder(m_config.path());
    m_domain = LoginPeers::settingValue("system", "domain").toString();
    ZuMainController::getInstance()->setVersion("1", "0", "6");
    // Saving a picture does not create missing folders, and most of the saves below are checked,
    // so the folder has to exist first.
    QDir().mkpath(ZU_TEST_ARTEFACTS);
}

void tst_LoginDialogs::init()
{
    LoginPeers::resetProperties(1);
    for (const char *host : { "zu-host1", "zu-host2", "zu-host3", "zu-host4" })
        qApp->setProperty(host, QStringLiteral("https://%1.example.com").arg(host));
    // A missing file is no error here, as the result of the removal is not looked at. Each test
    // then stores just the keys it needs.
    QFile::remove(getSettingFile(QString()));
    // Notes left by an earlier test would otherwise be picked up by the next login window that is
    // shown.
    QFile::remove(UpdateContextDlg::notesFile());
}

// The last init() has removed the stored domain, so it is written back once more after the final
// test.
void tst_LoginDialogs::cleanupTestCase()
{
    LoginPeers::setSetting("system", "domain", m_domain);
    LoginSession::getInstance()->logout();
}

// Flattens the file into "group/key" names with text values, so that a number 1 and a text "1"
// compare as equal. Two such maps, taken before and after a confirm, show what the dialog changed.
Settings tst_LoginDialogs::readAll()
{
    QSettings file(getSettingFile(QString()), QSettings::IniFormat);
    Settings out;
    for (const QString &key : file.allKeys())
        out.insert(key, file.value(key).toString());
    return out;
}

void tst_LoginDialogs::defaultsWithoutFile()
{
    // Guards the premise of the test: with a file present, the checks below would read stored
    // choices and not the built-in ones.
    QVERIFY(!QFile::exists(getSettingFile(QString())));
    PrivateSettingDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(544, 388));
    QVERIFY(child<QPushButton>(&dialog, "btnSaaS")->isChecked());
    QVERIFY(!child<QPushButton>(&dialog, "btnCloud")->isChecked());
    QVERIFY(child<QRadioButton>(&dialog, "radioButtonPublic")->isChecked());
    // Compares the widgets themselves, so the right page has to be in front whatever its index in
    // the stack is.
    QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentWidget(), child<QWidget>(&dialog, "pagePublicSaaS"));
    QVERIFY(child<QCheckBox>(&dialog, "checkBox_pj")->isChecked());
    // The tests that set a language come later, so language() may still be negative here, and then
    // index 1 is expected. A language already set, such as 0, is expected unchanged.
    const int inUse = ZuMainController::getInstance()->language();
    QCOMPARE(child<QComboBox>(&dialog, "comboBox")->currentIndex(), inUse >= 0 ? inUse : 1); // the program's default
    QCOMPARE(child<QCheckBox>(&dialog, "checkBox_gj")->text(), QString("Higher edu:https://zu-host3.example.com"));
    // A child of a hidden window counts as not visible, so this check means something only because
    // the dialog has been shown above.
    QVERIFY(!child<QLabel>(&dialog, "labelError")->isVisible());
    QVERIFY(dialog.grab().save(ZU_TEST_ARTEFACTS "/privatesettingdlg.png"));
}

void tst_LoginDialogs::showsStored_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("saasChecked"); // empty: none
    QTest::newRow("cloud platform") << QVariantMap { { "service", 0 } } << "pagePublicCloud" << "" << "checkBox_pj";
    // Both keys are stored: "service" 0 alone would bring up pagePublicCloud, as in the row
    // before, but the domain brings up pagePrivate. The cloud button stays checked all the same,
    // which showsStored() also tests.
    QTest::newRow("a domain wins over the deployment buttons")
        << QVariantMap { { "service", 0 }, { "domain", "http://school.example:8080" } } << "pagePrivate"
        << "http://school.example:8080" << "checkBox_pj";
    QTest::newRow("overseas") << QVariantMap { { "service_saas", 2 } } << "pagePublicSaaS" << "" << "checkBox_hw";
    // 5 belongs to none of the three boxes, so all of them stay unchecked; the dialog does not
    // fall back to the first.
    QTest::newRow("unknown SaaS choice") << QVariantMap { { "service_saas", 5 } } << "pagePublicSaaS" << "" << "";
}

void tst_LoginDialogs::showsStored()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, page);
    QFETCH(QString, address);
    QFETCH(QString, saasChecked);
    // The keys are stored before the dialog is built. The dialog is never shown in this test, so
    // what is checked below has to be in place once its constructor is done.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        LoginPeers::setSetting("system", it.key(), it.value());
    PrivateSettingDlg dialog;
    QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentWidget()->objectName(), page);
    QCOMPARE(child<QRadioButton>(&dialog, "radioButtonPrivate")->isChecked(), !address.isEmpty());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit")->text(), address);
    // A row without "service" counts as 1. "overseas" therefore expects the cloud button
    // unchecked, while the two rows that store 0 expect it checked.
    QCOMPARE(child<QPushButton>(&dialog, "btnCloud")->isChecked(), stored.value("service", 1).toInt() == 0);
    // The expected name equals at most one of the three, so this also proves that the other boxes
    // are unchecked. An empty name equals none.
    for (const char *box : { "checkBox_pj", "checkBox_gj", "checkBox_hw" })
        QCOMPARE(child<QCheckBox>(&dialog, box)->isChecked(), saasChecked == box);
}

// Each row: the controls to click (an object name, "type:" and a text for the address field, "lang:" and an
// index), then whether the dialog was accepted and the [system] values afterwards.
void tst_LoginDialogs::confirm_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("errorShown");
    QTest::addColumn<QStringList>("expected"); // service, domain, service_saas, language; "-" not stored
    QTest::newRow("untouched: SaaS, public, general, the language in use (English)")
        << QVariantMap() << QStringList() << true << false << QStringList { "1", "", "0", "1" };
    QTest::newRow("cloud platform in English")
        << QVariantMap() << QStringList { "btnCloud", "lang:1" } << true << false << QStringList { "0", "", "0", "1" };
    // The stored choice 2 does not survive the click: btnSaaS goes back to the first box, and so 0
    // is written for "service_saas".
    QTest::newRow("SaaS again checks general education")
        << QVariantMap { { "service", 0 }, { "service_saas", 2 } } << QStringList { "btnSaaS" } << true << false
        << QStringList { "1", "", "0", "1" };
    QTest::newRow("higher education") << QVariantMap() << QStringList { "checkBox_gj" } << true << false
                                      << QStringList { "1", "", "1", "1" };
    // The blanks on both sides belong to the test: the address is accepted and stored with them,
    // not trimmed.
    QTest::newRow("private address stored as typed")
        << QVariantMap() << QStringList { "radioButtonPrivate", "type: http://school.example " } << true << false
        << QStringList { "1", " http://school.example ", "0", "1" };
    // The closing slash makes the confirm fail with the message shown, and none of the four keys
    // is written.
    QTest::newRow("address ending in a slash") << QVariantMap()
                                               << QStringList { "radioButtonPrivate", "type:http://school.example/" }
                                               << false << true << QStringList { "-", "-", "-", "-" };
    // An empty address is refused as well, but without the message, so accepted and errorShown are
    // both false.
    QTest::newRow("empty address") << QVariantMap() << QStringList { "radioButtonPrivate" } << false << false
                                   << QStringList { "-", "-", "-", "-" };
    // The stored domain opens the dialog on the private page, and the click on the private radio
    // clears the field. The confirm is then refused as for an empty address, and the file keeps
    // the old domain.
    QTest::newRow("private radio empties the stored address")
        << QVariantMap { { "domain", "http://old.example" } } << QStringList { "radioButtonPrivate" } << false
        << false << QStringList { "-", "http://old.example", "-", "-" };
    // Here the domain has to be present with an empty value, which is not the same as "-", where
    // the key must be absent.
    QTest::newRow("back to public stores an empty domain")
        << QVariantMap { { "domain", "http://old.example" } } << QStringList { "radioButtonPublic" } << true << false
        << QStringList { "1", "", "0", "1" };
}

void tst_LoginDialogs::confirm()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QStringList, actions);
    QFETCH(bool, accepted);
    QFETCH(bool, errorShown);
    QFETCH(QStringList, expected);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        LoginPeers::setSetting("system", it.key(), it.value());
    // The accepted rows expect 0 or 1 in this property, so a 7 still there afterwards proves that
    // a refused confirm left it alone.
    qApp->setProperty("zu-service", 7);
    PrivateSettingDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog is shown without a modal loop, so its end is seen through this signal. The spy
    // has to exist before the click that may emit it.
    QSignalSpy finished(&dialog, &QDialog::finished);
    for (const QString &action : actions) {
        // The text is typed key by key, so the field reacts as it does to a user. Both prefixes
        // are five characters long, hence mid(5): "lang:1" leaves "1".
        if (action.startsWith("type:"))
            QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit"), action.mid(5));
        else if (action.startsWith("lang:"))
            child<QComboBox>(&dialog, "comboBox")->setCurrentIndex(action.mid(5).toInt());
        else
            QTest::mouseClick(child<QAbstractButton>(&dialog, action.toLatin1()), Qt::LeftButton);
    }
    QTest::mouseClick(child<QPushButton>(&dialog, "btnConfirm"), Qt::LeftButton);
    // A refused confirm leaves the dialog open, so no finished signal may have come.
    QCOMPARE(finished.size(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(child<QLabel>(&dialog, "labelError")->isVisible(), errorShown);
    const Settings after = readAll();
    const QStringList keys { "system/service", "system/domain", "system/service_saas", "system/language" };
    for (int i = 0; i < keys.size(); ++i) {
        if (expected.at(i) == "-") {
            QVERIFY2(!after.contains(keys.at(i)), qPrintable(keys.at(i)));
        } else {
            QVERIFY2(after.contains(keys.at(i)), qPrintable(keys.at(i))); // an empty domain is a stored key
            QCOMPARE(after.value(keys.at(i)), expected.at(i));
        }
    }
    // An accepted confirm takes effect in the running program at once: the property then equals
    // the stored "service", for example 0 after btnCloud.
    QCOMPARE(qApp->property("zu-service").toInt(), accepted ? expected.at(0).toInt() : 7);
    if (errorShown) { // typing hides the message again
        QTest::keyClick(child<QLineEdit>(&dialog, "lineEdit"), Qt::Key_Backspace);
        QVERIFY(!child<QLabel>(&dialog, "labelError")->isVisible());
    }
}

// A confirm changes [system] "service", "domain", "service_saas" and "language" and nothing else.
void tst_LoginDialogs::confirmWritesOnlyItsKeys()
{
    LoginPeers::setSetting("system", "log", 1);
    // Stored as 2 and confirmed as 1, so "language" counts as a changed value. The other three
    // expected keys are missing beforehand and count as added.
    LoginPeers::setSetting("system", "language", 2);
    LoginPeers::setSetting("login", "loginName", "someone");
    LoginPeers::setSetting("user", "deviceid", "dev-1");
    // Taken before the dialog is built, so that a write by its constructor would show up in the
    // comparison too.
    const Settings before = readAll();
    PrivateSettingDlg dialog;
    QTest::mouseClick(child<QPushButton>(&dialog, "btnCloud"), Qt::LeftButton);
    child<QComboBox>(&dialog, "comboBox")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnConfirm"), Qt::LeftButton);
    const Settings after = readAll();
    QStringList changed;
    // This pass finds keys that are new or have another value. A key that was removed does not
    // occur in it, which is why a second pass goes over the earlier map.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    // The second pass appends its keys behind those of the first; sorting makes the comparison
    // independent of how a key was found.
    changed.sort();
    QCOMPARE(changed, QStringList({ "system/domain", "system/language", "system/service", "system/service_saas" }));
}

void tst_LoginDialogs::cancelAndCloseWriteNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "btnCancel";
    QTest::newRow("close") << "btnClose";
}

void tst_LoginDialogs::cancelAndCloseWriteNothing()
{
    QFETCH(QString, button);
    // init() has deleted setting.ini, so something must be stored before the file can be opened
    // and its contents compared.
    LoginPeers::setSetting("login", "loginName", "someone");
    QFile file(getSettingFile(QString()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared, not the values, so a file rewritten with equal values but
    // another layout or order would fail as well.
    const QByteArray before = file.readAll();
    file.close();
    qApp->setProperty("zu-service", 1);
    PrivateSettingDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // An unsaved change is needed for the test to say anything: a confirm would now turn "service"
    // and the property to 0, and the checks below expect the property still at 1.
    QTest::mouseClick(child<QPushButton>(&dialog, "btnCloud"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&dialog, button.toLatin1()), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.isHidden());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(qApp->property("zu-service").toInt(), 1);
}

// The settings button runs the dialog; a confirm shows the tip and then ends the login with false; a
// cancel ends nothing.
void tst_LoginDialogs::confirmedChangeEndsLogin()
{
    // init() removed the address. With it back, the dialog opens on the private page with a filled
    // field, so the untouched confirm further down is accepted and must store the same address
    // again.
    LoginPeers::setSetting("system", "domain", m_domain);
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy outcome(&window, &LoginMain::loginResult);
    // The hand's function refers to this variable, so changing it between the two clicks changes
    // which button is pressed in the second dialog.
    QString answer = "btnCancel";
    // The settings button runs the dialog in a loop of its own, and the click returns only when
    // that has ended. The dialog therefore has to be answered from inside, by the hand.
    testsupport::ModalHand hand([&](QDialog *dialog) {
        if (auto *settings = qobject_cast<PrivateSettingDlg *>(dialog)) {
            QVERIFY(settings->parentWidget() == &window);
            QTest::mouseClick(settings->findChild<QPushButton *>(answer.toLatin1()), Qt::LeftButton);
        }
    });
    QTest::mouseClick(child<QPushButton>(&window, "loginSetingBtn"), Qt::LeftButton);
    QCOMPARE(hand.seen(), 1);
    // The result of a confirm comes with a delay after the tip, so a check right after the cancel
    // would prove nothing. The four seconds give a wrongly started ending time to show itself.
    QVERIFY(!outcome.wait(4000));
    QVERIFY(tipText(&window).isEmpty());
    QVERIFY(!qApp->property(ZuAppProperty::kServerSettingsChanged).toBool());
    answer = "btnConfirm";
    QTest::mouseClick(child<QPushButton>(&window, "loginSetingBtn"), Qt::LeftButton);
    QCOMPARE(hand.seen(), 2);
    QCOMPARE(tipText(&window), QString("If the configuration is successful, restart the client"));
    // The order matters: the tip is already up while the login has not ended yet, so the user gets
    // to read it.
    QVERIFY(outcome.isEmpty());
    QVERIFY(outcome.wait(10000));
    QCOMPARE(outcome.size(), 1);
    QCOMPARE(outcome.first().at(0).toBool(), false);
    // The program ends with its own status for it, so scripts/run starts it again.
    QVERIFY(qApp->property(ZuAppProperty::kServerSettingsChanged).toBool());
    // The property belongs to the application and would outlast this test; setting an invalid
    // value removes it.
    qApp->setProperty(ZuAppProperty::kServerSettingsChanged, QVariant());
    QCOMPARE(LoginPeers::settingValue("system", "domain").toString(), m_domain); // the private address kept
}

// The box shows the language the program speaks, whatever was stored, so confirming it untouched keeps
// that language.
void tst_LoginDialogs::languageBoxShowsTheLanguageInUse_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no "language" stored
    QTest::addColumn<int>("inUse");
    QTest::newRow("English in use, nothing stored") << QVariant() << 1;
    QTest::newRow("English in use, Chinese stored") << QVariant(0) << 1;
    QTest::newRow("Chinese in use, English stored") << QVariant(1) << 0;
    QTest::newRow("Japanese in use, nothing stored") << QVariant() << 2;
}

void tst_LoginDialogs::languageBoxShowsTheLanguageInUse()
{
    QFETCH(QVariant, stored);
    QFETCH(int, inUse);
    dialoglanguage::prepare();
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setLanguage(inUse);
    // In the rows with an invalid value the key stays absent, as init() has removed the file.
    if (stored.isValid())
        LoginPeers::setSetting("system", "language", stored.toString());
    {
        // The inner block destroys the dialog before the language is put back to English at the
        // end.
        PrivateSettingDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // In the row with English in use and Chinese stored, the file says 0 but the box must show
        // 1; after the confirm the file says 1 as well.
        QCOMPARE(child<QComboBox>(&dialog, "comboBox")->currentIndex(), inUse);
        QTest::mouseClick(child<QPushButton>(&dialog, "btnConfirm"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(LoginPeers::settingValue("system", "language").toInt(), inUse);
    QCOMPARE(controller->language(), inUse);
    // The language holds for the whole program, so it is put back for the tests that follow.
    dialoglanguage::choose(dialoglanguage::English);
}

// With saved accounts listed, the settings dialog opens centred over the login window.
void tst_LoginDialogs::centredOnTheLoginWindow()
{
    // Puts one account into the list before the window is built; it is removed again by index 0 at
    // the end.
    AccountConfig::getInstance()->writeConfig("13800000001", "demo-pass-1", "true", QString());
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Takes the window away from where it opened, so that a dialog placed without regard to it can
    // be told apart. The window system may carry out a move later, hence the repeated check of the
    // position.
    window.move(300, 200);
    QTRY_COMPARE(window.pos(), QPoint(300, 200));
    // This text remains if the hand never meets the settings dialog, so the final check cannot
    // pass without the position having been examined.
    QString fault = QStringLiteral("not shown");
    testsupport::ModalHand hand([&](QDialog *dialog) {
        if (auto *settings = qobject_cast<PrivateSettingDlg *>(dialog)) {
            // A window manager places it after it is exposed: the check waits for the place to settle.
            fault = QTest::qWaitForWindowExposed(settings) ? textsweep::offCentre(settings, &window)
                                                          : QStringLiteral("not exposed");
            settings->grab().save(ZU_TEST_ARTEFACTS "/privatesettingdlg-over-login.png");
            // Ends the dialog's own loop, without which the click on the settings button would not
            // return.
            settings->reject();
        }
    });
    QTest::mouseClick(child<QPushButton>(&window, "loginSetingBtn"), Qt::LeftButton);
    QCOMPARE(hand.seen(), 1);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    AccountConfig::getInstance()->deleteAccount(0);
}

void tst_LoginDialogs::deploymentButtonsFitTheirTexts_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("Chinese") << QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm");
    QTest::newRow("English") << QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_en_US.qm");
    QTest::newRow("Japanese") << QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_ja_JP.qm");
}

// Each deployment button shows its whole text, with air inside the border, in every language.
void tst_LoginDialogs::deploymentButtonsFitTheirTexts()
{
    QFETCH(QString, catalogue);
    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // Installed before the dialog is built, so that its first texts and the layout made from them
    // already come from this catalogue.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    {
        PrivateSettingDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char *name : { "btnCloud", "btnSaaS" }) {
            auto *button = child<QPushButton>(&dialog, name);
            QVERIFY(!button->text().isEmpty());
            // The text width plus 4 pixels on either side: a text 60 pixels wide needs a button of
            // at least 68.
            const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * 4;
            QVERIFY2(button->width() >= needed,
                qPrintable(QStringLiteral("%1 \"%2\": %3 of %4 pixels")
                               .arg(name, button->text())
                               .arg(needed)
                               .arg(button->width())));
        }
        // The row name becomes part of the file name, as in privatesettingdlg-Chinese.png, so the
        // rows do not overwrite each other's picture.
        QVERIFY(dialog.grab().save(
            QStringLiteral(ZU_TEST_ARTEFACTS "/privatesettingdlg-%1.png").arg(QTest::currentDataTag())));
    }
    QCoreApplication::removeTranslator(&translator);
}

void tst_LoginDialogs::writeNotes(const QStringList &keys)
{
    QDir().mkpath(QFileInfo(UpdateContextDlg::notesFile()).path());
    // The object writes its values out when it is destroyed, so the file is complete once this
    // method returns.
    QSettings notes(UpdateContextDlg::notesFile(), QSettings::IniFormat);
    // Has to come before the values are written: without a codec the Chinese characters would be
    // stored as escape sequences, not as UTF-8 text.
    notes.setIniCodec("UTF-8");
    notes.beginGroup("Default");
    for (const QString &key : keys)
        notes.setValue(key, QStringLiteral("新功能 for %1\nfaster board").arg(key));
    notes.endGroup();
}

void tst_LoginDialogs::notes_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shownKey"); // empty: nothing shown, the file stays
    QTest::newRow("this version") << QStringList { "1.0.6.0" } << "1.0.6.0";
    // Three parts, 1.0.6, decide the match, yet the version line shows the key in full, with its
    // 7.
    QTest::newRow("a fourth part plays no role") << QStringList { "1.0.6.7" } << "1.0.6.7";
    QTest::newRow("another version") << QStringList { "1.0.7.0" } << "";
    QTest::newRow("two parts") << QStringList { "1.0" } << "";
    // As numbers 01 and 1 would be equal; as text they differ, so nothing is shown.
    QTest::newRow("compared as text") << QStringList { "01.0.6.0" } << "";
    QTest::newRow("the last listed key counts") << QStringList { "1.0.6.0", "1.0.7.0" } << "";
    QTest::newRow("empty group") << QStringList() << "";
}

void tst_LoginDialogs::notes()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, shownKey);
    writeNotes(keys);
    // With no keys, writeNotes() sets no value and so produces no group line. The file is written
    // by hand here to have a group with nothing in it.
    if (keys.isEmpty()) { // a file with an empty group
        QFile file(UpdateContextDlg::notesFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Default]\n");
    }
    QWidget parent;
    parent.resize(937, 612);
    parent.show();
    // On the heap because the dialog deletes itself when closed; the guarded pointer then turns
    // null, which the last check uses. In the rows that show nothing, the parent deletes it.
    QPointer<UpdateContextDlg> dialog = new UpdateContextDlg(&parent);
    dialog->initUI();
    dialog->showContext();
    QCOMPARE(dialog->isVisible(), !shownKey.isEmpty());
    // The file goes only together with a showing. Notes for another version stay on the disk.
    QCOMPARE(QFile::exists(UpdateContextDlg::notesFile()), shownKey.isEmpty());
    if (shownKey.isEmpty())
        return;
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    QCOMPARE(dialog->size(), QSize(512, 370));
    QCOMPARE(child<QLabel>(dialog, "verLabel")->text(), "更新至" + shownKey);
    QCOMPARE(child<QTextEdit>(dialog, "textEdit")->toPlainText(), QStringLiteral("新功能 for %1\nfaster board").arg(shownKey));
    if (shownKey == "1.0.6.0")
        QVERIFY(dialog->grab().save(ZU_TEST_ARTEFACTS "/updatecontextdlg.png"));
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    // The deletion is carried out by the event loop after the click, so the check has to be
    // repeated while events run.
    QTRY_VERIFY(dialog.isNull()); // deleted on close
}

// 100 ms after each showing the window reads the notes: shown at the first, not again at the second.
void tst_LoginDialogs::notesShownOnceByWindow()
{
    // init() removed the address, and the login window is to start with the one the fixture
    // stored.
    LoginPeers::setSetting("system", "domain", m_domain);
    writeNotes({ "1.0.6.0" });
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    UpdateContextDlg *notes = nullptr;
    // The condition searches anew at each try and keeps what it found, since the notes appear only
    // after a delay and may exist before they are visible.
    QTRY_VERIFY((notes = window.findChild<UpdateContextDlg *>()) && notes->isVisible());
    QVERIFY(!QFile::exists(UpdateContextDlg::notesFile()));
    QTest::mouseClick(child<QPushButton>(notes, "btnClose"), Qt::LeftButton);
    QTRY_VERIFY(!window.findChild<UpdateContextDlg *>());
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits a full second, ten times the delay, and succeeds only if no visible notes turn up in
    // that time.
    QVERIFY(!QTest::qWaitFor([&] {
        auto *again = window.findChild<UpdateContextDlg *>();
        return again && again->isVisible();
    }, 1000));
}

// The version line comes through the program's catalogue: English shows no Chinese.
void tst_LoginDialogs::notesVersionInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_en_US.qm")));
    QCoreApplication::installTranslator(&english);
    writeNotes({ "1.0.6.0" });
    QWidget parent;
    QPointer<UpdateContextDlg> dialog = new UpdateContextDlg(&parent);
    dialog->initUI();
    // The text is copied while the English catalogue is still installed. Removing the catalogue
    // tells the open widgets that the language has changed, and the label could then show another
    // text.
    const QString shown = child<QLabel>(dialog, "verLabel")->text();
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(shown, QStringLiteral("Updated to 1.0.6.0"));
    delete dialog;
}

void tst_LoginDialogs::openDialogFollowsTheLanguage_data()
{
    using namespace dialoglanguage;
    // A row holds a function and not a finished widget: all rows are set up before the first one
    // runs, while the widget has to be built after prepare() has set up the language.
    QTest::addColumn<Opener>("open");
    QTest::newRow("sign-in notice") << Opener([] {
        auto *dialog = new LoginAskDlg;
        dialog->setInfo("LoginWidget", "Please log in to the Zevad uze platform", QStringLiteral("https://example.test"),
            "I known", nullptr);
        Probe address = dialoglanguage::child<QAbstractButton>(dialog, "addressBtn", "", "");
        // The address is the same in all languages, so its expected text ignores the language and
        // the probe is marked as not following it.
        address.expected = [](int) { return QStringLiteral("https://example.test"); };
        address.followsLanguage = false;
        // The texts come from two translation contexts: those handed to setInfo() belong to
        // LoginWidget, the address title to the dialog's own. The probes name the context in which
        // each one is looked up.
        return Opened { std::unique_ptr<QWidget>(dialog),
            { dialoglanguage::child<QLabel>(dialog, "label", "LoginWidget", "Please log in to the Zevad uze platform"),
                dialoglanguage::child<QLabel>(dialog, "label_3", "LoginAskDlg", "网址:"),
                dialoglanguage::child<QAbstractButton>(dialog, "okBtn", "LoginWidget", "I known"), address } };
    });
    QTest::newRow("update notes") << Opener([] {
        // The notes must be on the disk before initUI(), which fills the version line from them.
        writeNotes({ "1.0.6.0" });
        auto *dialog = new UpdateContextDlg;
        dialog->initUI();
        // The unique_ptr returned below deletes the dialog; deleting itself on close as well would
        // free it twice.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false); // the row owns it
        QPointer<QLabel> version = dialog->findChild<QLabel *>(QStringLiteral("verLabel"));
        // The version line is put together, so it needs a probe of its own: the sentence with %1
        // is looked up first and the number filled in afterwards. The guarded pointer gives an
        // empty text should the label be gone.
        const Probe line { QStringLiteral("version line"), [version] { return version ? version->text() : QString(); },
            [](int language) { return shown(language, "UpdateContextDlg", "更新至%1").arg(QLatin1String("1.0.6.0")); } };
        return Opened { std::unique_ptr<QWidget>(dialog),
            { dialoglanguage::child<QLabel>(dialog, "labelTitle", "UpdateContextDlg", "更新"), line,
                dialoglanguage::child<QAbstractButton>(dialog, "btnOk", "UpdateContextDlg", "我知道了") } };
    });
    QTest::newRow("toast") << Opener([] {
        auto *toast = new Toast;
        toast->showMessage("LoginWidget", "Network exception, please check the network settings", 1, nullptr);
        return Opened { std::unique_ptr<QWidget>(toast),
            { dialoglanguage::child<QLabel>(toast, "tlToast", "LoginWidget", "Network exception, please check the network settings") } };
    });
}

// Open while the language is switched to Chinese and back: the login window's notices follow at once.
void tst_LoginDialogs::openDialogFollowsTheLanguage()
{
    using namespace dialoglanguage;
    QFETCH(Opener, open);
    prepare();
    // The row name goes along, so that a failure can be traced to the window it concerns.
    run(QString::fromLatin1(QTest::currentDataTag()), open);
    choose(English);
}

void tst_LoginDialogs::textsInEachLanguage_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

// The login window's settings dialog on each of its pages, the update notes, the sign-in notice and a toast,
// in the chosen language and centred on the login window.
void tst_LoginDialogs::textsInEachLanguage()
{
    QFETCH(textsweep::Language, language);
    // Declared before the login window and so destroyed after it; the catalogues stay in place as
    // long as the window exists.
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    // The addresses and the version number read the same in every language, so the sweep is told
    // about them.
    const textsweep::Options options { { QStringLiteral("https://example.test"), QStringLiteral("https://www.zevaduze.com"),
                                                QStringLiteral("1.0.6.0") },
        {}, {} };
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(300, 200);
    QTRY_COMPARE(window.pos(), QPoint(300, 200));
    QStringList faults;
    // Takes a shown window through all checks and collects the faults under its name, so one run
    // reports all of them. A failed QVERIFY in here leaves only this function, but still marks the
    // test as failed.
    const auto sweep = [&](QWidget *shown, const QString &name) {
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTest::qWait(50); // style sheets settle
        QVERIFY(!textsweep::shoot(shown, name, language).isEmpty());
        for (const QString &fault : textsweep::Sweeper(language, options).sweep(shown))
            faults << name + QStringLiteral(": ") + fault;
        // Adds an empty text when the window is centred; those entries are thrown out before the
        // final check.
        faults << textsweep::offCentre(shown, &window);
    };

    // The settings dialog's fields start in one column after the row titles, in every language; the public
    // pages' address lines start under the titles.
    const auto aligned = [&faults](PrivateSettingDlg *settings, const QString &name) {
        // The controls sit in different parents, so their own x positions cannot be compared.
        // Mapping them to the dialog gives all of them the same origin.
        const auto left = [settings](const char *object) {
            return child<QWidget>(settings, object)->mapTo(settings, QPoint(0, 0)).x();
        };
        const QWidget *page = child<QStackedWidget>(settings, "stackedWidget")->currentWidget();
        // Pairs a control with the x at which it should start. btnCloud gives the column of the
        // fields, and "label" the column of the row titles.
        QList<std::pair<const char *, int>> starts { { "radioButtonPublic", left("btnCloud") },
            { "comboBox", left("btnCloud") } };
        // The third pair depends on the page in front: the address field belongs to the field
        // column, the lines of the two public pages to the title column.
        if (page->objectName() == QLatin1String("pagePrivate"))
            starts.append({ "lineEdit", left("btnCloud") });
        else if (page->objectName() == QLatin1String("pagePublicSaaS"))
            starts.append({ "checkBox_pj", left("label") });
        else
            starts.append({ "label_cloud", left("label") });
        for (const auto &[object, x] : starts) {
            if (left(object) != x)
                faults << QStringLiteral("%1: %2 starts at x %3, not at %4").arg(name, object).arg(left(object)).arg(x);
        }
    };
    testsupport::ModalHand hand([&](QDialog *dialog) {
        auto *settings = qobject_cast<PrivateSettingDlg *>(dialog);
        // This hand lives to the end of the test, also while the sign-in notice is open, so it
        // passes over dialogs that are not the settings.
        if (!settings)
            return;
        QTest::mouseClick(child<QPushButton>(settings, "btnSaaS"), Qt::LeftButton);
        sweep(settings, QStringLiteral("login-settings-saas"));
        aligned(settings, QStringLiteral("login-settings-saas"));
        QTest::mouseClick(child<QPushButton>(settings, "btnCloud"), Qt::LeftButton);
        sweep(settings, QStringLiteral("login-settings-cloud"));
        aligned(settings, QStringLiteral("login-settings-cloud"));
        child<QRadioButton>(settings, "radioButtonPrivate")->click();
        // The closing slash gets the address refused, which keeps the dialog open with its
        // message, and the private page can be swept in that state.
        child<QLineEdit>(settings, "lineEdit")->setText(QStringLiteral("https://example.test/"));
        QTest::mouseClick(child<QPushButton>(settings, "btnConfirm"), Qt::LeftButton); // the address tip
        QVERIFY(child<QLabel>(settings, "labelError")->isVisible());
        sweep(settings, QStringLiteral("login-settings-private"));
        aligned(settings, QStringLiteral("login-settings-private"));
        settings->reject();
    });
    QTest::mouseClick(child<QPushButton>(&window, "loginSetingBtn"), Qt::LeftButton);
    QCOMPARE(hand.seen(), 1);

    // Written only now: the login window looks for notes shortly after it is shown, and a file
    // present at that time would open its own notes window and be deleted.
    writeNotes({ "1.0.6.0" });
    auto *notes = new UpdateContextDlg(&window);
    notes->initUI();
    notes->showContext();
    sweep(notes, QStringLiteral("login-update-notes"));
    // The window is its parent and would keep it until the end; deleting it here clears the view
    // for the next sweeps.
    delete notes;

    // The organisation sign-in's notice, as the login page opens it.
    testsupport::ModalHand noticeHand([&](QDialog *dialog) {
        if (auto *notice = qobject_cast<LoginAskDlg *>(dialog)) {
            sweep(notice, QStringLiteral("login-notice"));
            // A one-sentence notice breaks only where its catalogue breaks it, not in the middle of a word.
            faults << textsweep::wrapsInside(child<QLabel>(notice, "label"));
            notice->accept();
        }
    });
    HttpSession *session = HttpSession::getInstance();
    const int errorType = session->m_loginErrorType;
    // The session is shared by the whole program, so its error type is borrowed: saved, set to 2
    // for the notice and put back afterwards.
    session->m_loginErrorType = 2;
    // Emitted directly, so no sign-in has to fail first. The notice opens and is answered before
    // this line returns, which is why the error type can be put back on the next one.
    emit session->loginResult(false, QString(), false, true);
    session->m_loginErrorType = errorType;
    QCOMPARE(noticeHand.seen(), 1);

    Toast toast;
    toast.showMessage(
        "LoginWidget", "Network exception, please check the network settings", 1, window.findChild<LoginWidget *>());
    sweep(&toast, QStringLiteral("login-toast"));
    toast.hide();
    // The position and line-break checks give an empty text when they find nothing; without this
    // step even a faultless run would leave entries in the list and fail.
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_LoginDialogs)
#include "tst_logindialogs.moc"
