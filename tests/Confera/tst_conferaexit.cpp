// The end of a process whose host never destroyed the engine, while the engine's detached scheduler
// thread still waits: its query reaches the scheduler's pool after static destruction closed it and must
// be dropped and logged, not abort the process; and the engine's threads end with the engine before the
// process does (one probe process; see exitprobe.cpp).
#include <QProcess>
#include <QTest>

class tst_ConferaExit : public QObject
{
    Q_OBJECT
private slots:
    void engineEndsBeforeTheProcess();
};

void tst_ConferaExit::engineEndsBeforeTheProcess()
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(EXITPROBE_PROGRAM), QStringList());
    QVERIFY(probe.waitForFinished(120000));
    const QByteArray output = probe.readAllStandardOutput();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(output, QByteArray("waiting\ndropped\nengine ended\n"));
}

QTEST_GUILESS_MAIN(tst_ConferaExit)
#include "tst_conferaexit.moc"
