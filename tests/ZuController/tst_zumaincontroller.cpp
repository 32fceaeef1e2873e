// Start-up preparation: the scale factor from the stored screen values, and checkDpi under Xvfb.
#include "coption.h"
#include "zumaincontroller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The scale test writes the settings file of a made-up program path, runs initApp() on that path
// and reads the result from the environment. The DPI test works on the settings file of the
// running test program and on its real primary screen. Both reach the file through
// getSettingFile() and COption, so m_dir is made the data location before either runs.
class tst_ZuMainController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void initAppScaleFactor_data();
    void initAppScaleFactor();
    void checkDpiStoresTheScreenOnce();
    void versionAndAppId();

private:
    QTemporaryDir m_dir;
};

void tst_ZuMainController::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
}

void tst_ZuMainController::initAppScaleFactor_data()
{
    QTest::addColumn<QVariant>("height"); // invalid: no "rheight"
    QTest::addColumn<QVariant>("dpiScale"); // invalid: no "dpiScale"
    QTest::addColumn<QByteArray>("expected"); // empty: "QT_SCALE_FACTOR" stays unset
    // The expected factors match the height divided by 960, rounded down to a half: 2880 / 960 =
    // 3, 2400 / 960 = 2.5, while 2399 / 960 is just under 2.5 and gives 2.
    QTest::newRow("2880") << QVariant(2880) << QVariant(1.0) << QByteArray("3");
    QTest::newRow("2400") << QVariant(2400) << QVariant(1.0) << QByteArray("2.5");
    QTest::newRow("2399") << QVariant(2399) << QVariant(1.0) << QByteArray("2");
    QTest::newRow("2160 over a stored 1.5") << QVariant(2160) << QVariant(1.5) << QByteArray("2");
    QTest::newRow("1920") << QVariant(1920) << QVariant(1.0) << QByteArray("2");
    QTest::newRow("1440") << QVariant(1440) << QVariant(1.0) << QByteArray("1.5");
    QTest::newRow("1439") << QVariant(1439) << QVariant(1.0) << QByteArray("1");
    // The height wins over the stored value downwards as well: 1080 / 960 = 1.125 gives 1,
    // although 2.0 is stored.
    QTest::newRow("1080") << QVariant(1080) << QVariant(2.0) << QByteArray("1");
    // Below 960 the height no longer decides and the stored dpiScale is used as it is.
    QTest::newRow("959 keeps the stored value") << QVariant(959) << QVariant(1.25) << QByteArray("1.25");
    QTest::newRow("no rheight keeps the stored value") << QVariant() << QVariant(1.75) << QByteArray("1.75");
    // Without a stored dpiScale the height is not used either, although 2880 alone would give 3.
    QTest::newRow("no dpiScale") << QVariant(2880) << QVariant() << QByteArray();
}

void tst_ZuMainController::initAppScaleFactor()
{
    QFETCH(QVariant, height);
    QFETCH(QVariant, dpiScale);
    QFETCH(QByteArray, expected);
    // Before the application object the program path names the folder; here the test passes one.
    const QString program = m_dir.filePath(QStringLiteral("app/ZuRemoteMain"));
    const QString settingFile = getSettingFile(program);
    QVERIFY(settingFile.endsWith(QLatin1String("/ZuRemoteMain/config/setting.ini")));
    // The rows share this file, so a height left by the row before would spoil "no rheight keeps
    // the stored value".
    QFile::remove(settingFile);
    {
        // The inner block ends the option object before initApp() reads the same file.
        COption option(settingFile);
        if (height.isValid())
            option.setOption(QStringLiteral("system"), QStringLiteral("rheight"), height);
        if (dpiScale.isValid())
            option.setOption(QStringLiteral("system"), QStringLiteral("dpiScale"), dpiScale);
    }
    // The environment outlives a row: without this, "no dpiScale" would still see the 1.75 of the
    // row before it.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_BEARER_POLL_TIMEOUT");
    // initApp() takes a writable character pointer, so the path needs a buffer of its own that
    // lives until the call returns.
    QByteArray path = QFile::encodeName(program);
    ZuMainController::initApp(path.data());
    QCOMPARE(qgetenv("QT_BEARER_POLL_TIMEOUT"), QByteArray("10000000"));
    // Tested separately because qgetenv() returns an empty array both for an unset and for an
    // empty variable.
    QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), !expected.isEmpty());
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), expected);
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)); // made with the first web page
}

void tst_ZuMainController::checkDpiStoresTheScreenOnce()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // 96 DPI counts as ratio 1; a screen with 120 DPI would give 1.25.
    const double ratio = screen->logicalDotsPerInchX() / 96.0;
    const QString system = QStringLiteral("system");
    COption option(getSettingFile());

    // The result tells whether something was stored: true on the first call, false on the next,
    // when screen and file agree.
    QVERIFY(ZuMainController::checkDpi()); // nothing stored yet
    QCOMPARE(option.getOption(system, "rwidth").toInt(), screen->size().width());
    QCOMPARE(option.getOption(system, "rheight").toInt(), screen->size().height());
    QCOMPARE(option.getOption(system, "dpiScale").toDouble(), ratio);
    QVERIFY(!ZuMainController::checkDpi());

    // Another screen width with the same DPI: the size is written again.
    option.setOption(system, "rwidth", 1);
    option.setOption(system, "rheight", 1);
    QVERIFY(ZuMainController::checkDpi());
    QCOMPARE(option.getOption(system, "rwidth").toInt(), screen->size().width());
    QCOMPARE(option.getOption(system, "rheight").toInt(), screen->size().height());
    // Another stored ratio alone: only "dpiScale" is written.
    option.setOption(system, "dpiScale", ratio + 0.5);
    option.setOption(system, "rheight", 7);
    QVERIFY(ZuMainController::checkDpi());
    QCOMPARE(option.getOption(system, "dpiScale").toDouble(), ratio);
    QCOMPARE(option.getOption(system, "rheight").toInt(), 7);
}

void tst_ZuMainController::versionAndAppId()
{
    ZuMainController *controller = ZuMainController::getInstance();
    QCOMPARE(ZuMainController::getInstance(), controller);
    QCOMPARE(controller->getAppId(), QStringLiteral("103"));
    QString viaSlot;
    // Calling by name works just for slots and invokable methods; invokeMethod() returns false if
    // getAppId is no longer one.
    QVERIFY(QMetaObject::invokeMethod(controller, "getAppId", Q_RETURN_ARG(QString, viaSlot)));
    QCOMPARE(viaSlot, QStringLiteral("103"));
    controller->setVersion("1", "0", "6");
    QCOMPARE(controller->getCurrentVersionInfo(), QStringList({ "1", "0", "6" }));
}

// This main creates an application object with GUI support, which primaryScreen() needs.
QTEST_MAIN(tst_ZuMainController)
#include "tst_zumaincontroller.moc"
