// The one-slot hand-off between the decoding thread and the owner's thread.
#include "picturehandoff.h"

#include <QtTest>

#include <thread>

class tst_PictureHandOff : public QObject
{
    Q_OBJECT
private slots:
    void blockedReceiverGetsNewestOnly();
    void receiverThatKeepsUpGetsEveryPicture();
    void clearDropsUndelivered();
    void destroyedWithDeliveryQueued();
};

void tst_PictureHandOff::blockedReceiverGetsNewestOnly()
{
    PictureHandOff handOff;
    QSignalSpy delivered(&handOff, &PictureHandOff::delivered);
    // The receiving thread is blocked in join() while all 30 pictures arrive.
    std::thread producer([&handOff] {
        for (int i = 1; i <= 30; ++i)
            handOff.offer(QByteArray::number(i), 2 * i, i);
    });
    producer.join();
    QVERIFY(delivered.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 10000);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered.at(0).at(0).toByteArray(), QByteArray("30"));
    QCOMPARE(delivered.at(0).at(1).toInt(), 60);
    QCOMPARE(delivered.at(0).at(2).toInt(), 30);
}

void tst_PictureHandOff::receiverThatKeepsUpGetsEveryPicture()
{
    PictureHandOff handOff;
    QSignalSpy delivered(&handOff, &PictureHandOff::delivered);
    for (int i = 1; i <= 5; ++i) {
        std::thread producer([&handOff, i] { handOff.offer(QByteArray::number(i), 4, 2); });
        producer.join();
        QVERIFY(delivered.wait(10000));
        QCOMPARE(delivered.last().at(0).toByteArray(), QByteArray::number(i));
    }
    QCOMPARE(delivered.size(), 5);
}

void tst_PictureHandOff::clearDropsUndelivered()
{
    PictureHandOff handOff;
    QSignalSpy delivered(&handOff, &PictureHandOff::delivered);
    handOff.offer("old", 2, 2);
    handOff.clear();
    QCoreApplication::sendPostedEvents();
    QVERIFY(delivered.isEmpty());
    // The queued delivery found nothing; the next picture is queued anew.
    handOff.offer("new", 2, 2);
    QVERIFY(delivered.wait(10000));
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered.at(0).at(0).toByteArray(), QByteArray("new"));
}

void tst_PictureHandOff::destroyedWithDeliveryQueued()
{
    int received = 0;
    {
        PictureHandOff handOff;
        connect(&handOff, &PictureHandOff::delivered, this, [&received] { ++received; });
        handOff.offer("late", 2, 2);
    }
    QCoreApplication::sendPostedEvents();
    QCOMPARE(received, 0);
}

QTEST_GUILESS_MAIN(tst_PictureHandOff)
#include "tst_picturehandoff.moc"
