// The desktop share's second-stream profile from video.ini (group "video_codec"): defaults, the
// 1920 x 1080 rule for a missing side, and the values kept within what capture and Confera carry.
#include "shareprofile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Writes small ini files and checks the whole profile that readShareProfile makes of each. The
// data rows pair the file's text with six numbers, and profile() compares them as one list, so a
// row also proves that the keys it leaves out keep their defaults.
class tst_ShareProfile : public QObject
{
    Q_OBJECT
private slots:
    void profile_data();
    void profile();

private:
    QTemporaryDir m_dir;
    // Gives each data row a file name of its own, so no row finds the file of an earlier one.
    int m_files = 0;
};

void tst_ShareProfile::profile_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no file
    QTest::addColumn<QList<int>>("expected"); // width, height, fps, bit rate, encode level, codec
    QTest::newRow("no file") << QByteArray() << QList<int> { 1920, 1080, 15, 6000, 9, 3 };
    // A width without a height is not used: 1280 is dropped and both sides take the default.
    QTest::newRow("secondwidth 1280 alone: 1920 x 1080")
        << QByteArray("[video_codec]\nsecondwidth=1280\n") << QList<int> { 1920, 1080, 15, 6000, 9, 3 };
    QTest::newRow("all keys") << QByteArray("[video_codec]\nsecondwidth=1280\nsecondheight=720\nmaxframerate2=25\n"
                                            "maxbitrate2=3000\nencodeLevel2=5\ncodec2=1\n")
                              << QList<int> { 1280, 720, 25, 3000, 5, 1 };
    QTest::newRow("4000 x 3000: the frame buffer's limit")
        << QByteArray("[video_codec]\nsecondwidth=4000\nsecondheight=3000\n") << QList<int> { 1920, 1080, 15, 6000, 9, 3 };
    // Frame rates are held between 1 and 60, so 0 and -5 both become 1 and 120 becomes 60.
    QTest::newRow("fps 0") << QByteArray("[video_codec]\nmaxframerate2=0\n") << QList<int> { 1920, 1080, 1, 6000, 9, 3 };
    QTest::newRow("fps -5") << QByteArray("[video_codec]\nmaxframerate2=-5\n") << QList<int> { 1920, 1080, 1, 6000, 9, 3 };
    QTest::newRow("fps 120") << QByteArray("[video_codec]\nmaxframerate2=120\n") << QList<int> { 1920, 1080, 60, 6000, 9, 3 };
    QTest::newRow("odd sizes made even")
        << QByteArray("[video_codec]\nsecondwidth=1279\nsecondheight=719\n") << QList<int> { 1278, 718, 15, 6000, 9, 3 };
    // The valid height of 360 goes too, because the sides are used as a pair.
    QTest::newRow("a negative side") << QByteArray("[video_codec]\nsecondwidth=-640\nsecondheight=360\n")
                                     << QList<int> { 1920, 1080, 15, 6000, 9, 3 };
    QTest::newRow("another group") << QByteArray("[video]\nsecondwidth=640\nsecondheight=360\n")
                                   << QList<int> { 1920, 1080, 15, 6000, 9, 3 };
}

void tst_ShareProfile::profile()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<int>, expected);
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("video%1.ini").arg(++m_files));
    // Null means that no file is written at all, which differs from an empty file.
    if (!ini.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(ini), qint64(ini.size()));
    }
    const ShareProfile p = readShareProfile(path);
    // The order here must match the column's: width, height, fps, bit rate, encode level, codec.
    QCOMPARE(QList<int>({ p.width, p.height, p.fps, p.maxBitrate, p.encodeLevel, p.codec }), expected);
    QCOMPARE(QFile::exists(path), !ini.isNull()); // read only: no file is made
}

QTEST_GUILESS_MAIN(tst_ShareProfile)
#include "tst_shareprofile.moc"
