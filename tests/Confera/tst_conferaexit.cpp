// The end of a process while the engine's detached scheduler thread still waits: its query reaches the
// scheduler's pool after static destruction closed it, and must be dropped and logged, not abort the
// process (one probe process; see exitprobe.cpp).
#include <QProcess>
#include <QTest>

class tst_ConferaExit : public QObject
{
    Q_OBJECT
private slots:
    void lateSchedulerQueryIsDropped();
};

void tst_ConferaExit::lateSchedulerQueryIsDropped()
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(EXITPROBE_PROGRAM));
    QVERIFY(probe.waitForFinished(120000));
    const QByteArray output = probe.readAllStandardOutput();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(output, QByteArray("waiting\ndropped\n"));
}

QTEST_GUILESS_MAIN(tst_ConferaExit)
#include "tst_conferaexit.moc"
