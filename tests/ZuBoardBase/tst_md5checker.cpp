// The board's MD5 worker: digests of empty, small and multi-piece files against known values and
// Qt's one-shot hash, a missing file, and nothing answered after stop.
#include "md5checker.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

class tst_Md5Checker : public QObject
{
    Q_OBJECT
private slots:
    void digest_data();
    void digest();
    void nothingAfterStop();

private:
    QTemporaryDir m_dir;
};

void tst_Md5Checker::digest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // not written when name is "missing"
    QTest::addColumn<QString>("md5");
    QTest::newRow("empty file") << QStringLiteral("empty") << QByteArray() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("abc") << QStringLiteral("abc") << QByteArray("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
    QByteArray big(3 * Md5Checker::kPieceBytes + 17, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 + i / 1024);
    QTest::newRow("three pieces and a bit")
        << QStringLiteral("big") << big << QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex());
    QTest::newRow("missing file") << QStringLiteral("missing") << QByteArray() << QString();
}

void tst_Md5Checker::digest()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, md5);
    const QString path = m_dir.filePath(name);
    if (name != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    Md5Checker checker;
    QSignalSpy result(&checker, &Md5Checker::result);
    emit checker.start(path);
    QVERIFY(result.wait(30000));
    QCOMPARE(result.first().first().toString(), md5);
}

void tst_Md5Checker::nothingAfterStop()
{
    const QString path = m_dir.filePath(QStringLiteral("readable"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
    Md5Checker checker;
    QSignalSpy result(&checker, &Md5Checker::result);
    emit checker.stop();
    emit checker.start(path);
    // The worker takes its requests in order: when the missing file's answer comes, the readable
    // file's turn has passed without one.
    emit checker.start(m_dir.filePath(QStringLiteral("missing")));
    QVERIFY(result.wait(30000));
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().first().toString(), QString());
}

QTEST_GUILESS_MAIN(tst_Md5Checker)
#include "tst_md5checker.moc"
