// A language chosen in the server settings dialog switches the open windows of several plug-ins at once:
// the login window the dialog belongs to, the personal centre page and the course settings window, both
// ways, through the controller that swaps the program's catalogues and hands the plug-ins the suffixes.
#include "accountconfig.h"
#include "loginfixture.h"
#include "loginmain.h"
#include "modalhand.h"
#include "privatesettingdlg.h"
#include "textsweep.h"
#include "zucoreinterface.h"
#include "zucoursesetting.h"
#include "zumaincontroller.h"
#include "zupersonalcenter.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

using namespace loginfixture;

namespace {

const char *const kCodes[] = { "zh_CN", "en_US", "ja_JP" };

QString catalogue(int language)
{
    return QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + QLatin1String(kCodes[language]) + QStringLiteral(".qm");
}

// A plug-in's service object as the controller sees it: it passes its own catalogue names on, as the plug-ins
// do, and keeps the suffixes it was handed.
class RecordingPlugin : public ZuCoreInterface
{
public:
    bool initInterface() override { return true; }
    void updateTranslator(const QString &first, const QString &second) override
    {
        calls << first + QLatin1Char('>') + second;
        ZuMainController::getInstance()->updateTranslator(
            QStringLiteral(":/trans/ZuPersonalCenter_") + first, QStringLiteral(":/trans/ZuPersonalCenter_") + second);
    }
    QStringList calls;
};

} // namespace

class tst_LanguageSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void openWindowsFollowTheSettings_data();
    void openWindowsFollowTheSettings();

private:
    // The text the program's catalogue of language shows for a source text.
    static QString shown(int language, const char *context, const char *source);

    LoginPeers m_peers;
    QTemporaryDir m_config;
    RecordingPlugin m_plugin;
};

void tst_LanguageSwitch::initTestCase()
{
    QVERIFY(m_peers.start());
    QVERIFY(m_config.isValid());
    AccountConfig::getInstance()->setFolder(m_config.path());
    LoginPeers::resetProperties(1);
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setVersion("1", "0", "6");
    controller->setLanguageCatalogues([](int language) {
        return language >= 0 && language <= 2 ? QStringList { catalogue(language) } : QStringList();
    });
    controller->addCoreInterface(&m_plugin);
    QDir().mkpath(ZU_TEST_ARTEFACTS);
}

void tst_LanguageSwitch::cleanupTestCase() { ZuMainController::getInstance()->removeCoreInterface(&m_plugin); }

QString tst_LanguageSwitch::shown(int language, const char *context, const char *source)
{
    QTranslator translator;
    if (!translator.load(catalogue(language)))
        return QStringLiteral("(no catalogue %1)").arg(language);
    const QString text = translator.translate(context, source);
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

void tst_LanguageSwitch::openWindowsFollowTheSettings_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("suffixes");
    QTest::newRow("Chinese to English") << 0 << 1 << "CN>EN";
    QTest::newRow("English to Chinese") << 1 << 0 << "EN>CN";
    QTest::newRow("Chinese to Japanese") << 0 << 2 << "CN>JP";
}

void tst_LanguageSwitch::openWindowsFollowTheSettings()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, suffixes);
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setLanguage(from); // as the program does at its start
    m_plugin.calls.clear();

    LoginMain login;
    login.show();
    ZuCourseSetting settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    // A pop-up page, shown last: it closes at the next click elsewhere and still follows the language.
    ZuPersonalCenter personal;
    personal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&personal));

    // One text of each window, each from its own translation context.
    QToolButton *title = login.findChild<QToolButton *>();
    QPushButton *signIn = login.findChild<QPushButton *>(QStringLiteral("btnLogin"));
    QLabel *phone = personal.findChild<QLabel *>(QStringLiteral("labPhoneTitle"));
    QPushButton *logout = personal.findChild<QPushButton *>(QStringLiteral("pbSubmit"));
    QPushButton *terminal = settings.findChild<QPushButton *>(QStringLiteral("pbTerminal"));
    QVERIFY(title && signIn && phone && logout && terminal);
    const auto texts = [&] {
        return QStringList { title->text(), signIn->text(), phone->text(), logout->text(), terminal->text(),
            settings.windowTitle() };
    };
    const auto expected = [](int language) {
        return QStringList { shown(language, "LoginMain", "Remote Interaction"),
            shown(language, "LoginWidget", "登录"), shown(language, "ZuPersonalCenter", "Phone Number"),
            shown(language, "ZuPersonalCenter", "Logout"), shown(language, "ZuCourseSetting", "Menu Terminal"),
            shown(language, "ZuCourseSetting", "ZuCourseSetting") };
    };
    QCOMPARE(texts(), expected(from));
    QVERIFY(expected(from) != expected(to));

    testsupport::ModalHand hand([&](QDialog *dialog) {
        if (auto *dialogSettings = qobject_cast<PrivateSettingDlg *>(dialog)) {
            dialogSettings->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(to);
            QTest::mouseClick(dialogSettings->findChild<QPushButton *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
        }
    });
    QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("loginSetingBtn")), Qt::LeftButton);
    QCOMPARE(hand.seen(), 1);
    QCOMPARE(LoginPeers::settingValue("system", "language").toInt(), to);
    QCOMPARE(controller->language(), to);
    QTRY_COMPARE_WITH_TIMEOUT(texts(), expected(to), 10000);
    QCOMPARE(m_plugin.calls, QStringList { suffixes });

    // The switched windows as the sweep sees a window opened in that language: nothing cut, no Chinese in
    // English, no source key (the settings pages inside the course settings window are not swept).
    QTest::qWait(200); // the layouts that the longer texts asked for
    const QString name = QStringLiteral(ZU_TEST_ARTEFACTS "/languageswitch-%1-%2.png").arg(kCodes[to]);
    QVERIFY(login.grab().save(name.arg(QStringLiteral("login"))));
    QVERIFY(personal.grab().save(name.arg(QStringLiteral("personal"))));
    QVERIFY(settings.grab().save(name.arg(QStringLiteral("coursesetting"))));
    const textsweep::Language sweep = to == 0 ? textsweep::Language::Chinese
        : to == 2                             ? textsweep::Language::Japanese
                                              : textsweep::Language::English;
    QStringList faults = textsweep::Sweeper(sweep, { { QStringLiteral("Merovan Edu Cloud") }, {} }).sweep(&login);
    faults << textsweep::Sweeper(sweep, {}).sweep(&personal);
    faults << textsweep::Sweeper(sweep, {}).sweep(settings.findChild<QWidget *>(QStringLiteral("widgetMenu")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_LanguageSwitch)
#include "tst_languageswitch.moc"
