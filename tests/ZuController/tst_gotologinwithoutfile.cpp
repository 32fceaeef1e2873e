// gotoLogin from a program folder without "wplugins/ZuLogin.so": the install fails inside the controller,
// which logs "Plugin error" and quits the application; no exception reaches the caller.
#include "ctkPluginFrameworkLauncher.h"
#include "messagecapture.h"
#include "zumaincontroller.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

class tst_GotoLoginWithoutFile : public QObject
{
    Q_OBJECT
private slots:
    void quitsAfterAPluginError();
};

void tst_GotoLoginWithoutFile::quitsAfterAPluginError()
{
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setContext(ctkPluginFrameworkLauncher::getPluginContext());
    qApp->setProperty("username", QStringLiteral("teacher01"));
    testsupport::MessageCapture capture;
    QEventLoop loop;
    bool threw = false;
    int probeResult = 0;
    QTimer::singleShot(0, &loop, [&] {
        try {
            controller->gotoLogin(2);
        } catch (...) {
            threw = true;
        }
        // After a quit every loop of the thread is told to end: a new one returns -1 at once.
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&] { probe.exit(7); });
        probeResult = probe.exec();
        loop.exit(0);
    });
    loop.exec();
    QCOMPARE(probeResult, -1);
    QVERIFY(!threw);
    QCOMPARE(capture.count(QStringLiteral("Plugin error")), 1);
    QVERIFY(qApp->property("username").toString().isEmpty());
}

QTEST_MAIN(tst_GotoLoginWithoutFile)
#include "tst_gotologinwithoutfile.moc"
