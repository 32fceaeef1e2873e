// The process-wide session in one process: one instance whatever thread asks first, and the receive
// path from the session library's delivering thread to the session's own thread, with the transport's
// sender and only board data of type 1.
#include "remotesession.h"
#include "zuremoteadaptor.h"

#include "msgsession.h"
#include "sdkrpc.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

class tst_RemoteSession : public QObject
{
    Q_OBJECT
private slots:
    void oneSessionWhateverThreadAsks();
    void batchesReachTheSessionThreadInArrivalOrder();
};

void tst_RemoteSession::oneSessionWhateverThreadAsks()
{
    std::vector<RemoteSession *> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = RemoteSession::getInstance(); });
    for (std::thread &thread : threads)
        thread.join();
    RemoteSession *session = RemoteSession::getInstance();
    for (RemoteSession *other : seen)
        QCOMPARE(other, session);
    QCOMPARE(session->thread(), QCoreApplication::instance()->thread());
    QVERIFY(session->adaptor());
    QVERIFY(session->remoteObject());
    QCOMPARE(session->adaptor()->senderId().size(), 36);
}

void tst_RemoteSession::batchesReachTheSessionThreadInArrivalOrder()
{
    RemoteSession *session = RemoteSession::getInstance();
    QList<QPair<QByteArray, QString>> received;
    bool allOnSessionThread = true;
    connect(session, &RemoteSession::receiveData, this, [&](const QByteArray &bytes, const QString &sender) {
        allOnSessionThread = allOnSessionThread && QThread::currentThread() == session->thread();
        received.append({ bytes, sender });
    });
    const int count = 40;
    // The session library's delivering thread; the GUI thread is busy (joining) meanwhile.
    std::thread library([count] {
        for (int i = 0; i < count; ++i) {
            Sdk::Rpc rpc(i % 2 == 0 ? 1 : 2, QStringLiteral("member-%1").arg(i));
            rpc.setBinary(QByteArray::number(i));
            emit MsgSession::getInstance()->groupPaintRpc(rpc);
        }
    });
    library.join();
    QVERIFY(received.isEmpty()); // queued to the session's thread
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), count / 2, 10000);
    for (int n = 0; n < received.size(); ++n) {
        QCOMPARE(received.at(n).first, QByteArray::number(2 * n));
        QCOMPARE(received.at(n).second, QStringLiteral("member-%1").arg(2 * n));
    }
    QVERIFY(allOnSessionThread);
}

QTEST_GUILESS_MAIN(tst_RemoteSession)
#include "tst_remotesession.moc"
