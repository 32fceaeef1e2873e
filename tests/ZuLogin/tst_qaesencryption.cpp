// QAESEncryption against FIPS-197's example vectors and, for random texts in every mode and padding,
// against python3-cryptography (tests/ZuLogin/aesoracle.py), an implementation that shares nothing with it.

#include "qaesencryption.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Gives count consecutive byte values starting at first, so bytes(16) is 00 01 .. 0f and bytes(16,
// 100) is 64 .. 73 in hex. With first left at 0 the result is the key that FIPS-197 uses in its
// Appendix C examples, at 16, 24 or 32 bytes.
QByteArray bytes(int count, int first = 0)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += static_cast<char>(first + i);
    return out;
}

const QByteArray kKey128 = bytes(16);

} // namespace

// The slots share nothing but kKey128 and build their own QAESEncryption objects, so they can run
// singly or in another order.
class tst_QAESEncryption : public QObject
{
    Q_OBJECT
private slots:
    void fipsAppendixC_data();
    void fipsAppendixC();
    void padding_data();
    void padding();
    void refusedInput_data();
    void refusedInput();
    void pkcs7OfEmptyTextIsOneFullPaddingBlock();
    void randomTextsMatchIndependentImplementation();
};

// The levels travel as int because QFETCH needs a type the meta-type system knows; the test casts
// them back to the enum.
void tst_QAESEncryption::fipsAppendixC_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("C.1 AES-128") << int(QAESEncryption::Bits128) << bytes(16)
                                 << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("C.2 AES-192") << int(QAESEncryption::Bits192) << bytes(24)
                                 << QByteArray::fromHex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("C.3 AES-256") << int(QAESEncryption::Bits256) << bytes(32)
                                 << QByteArray::fromHex("8ea2b7ca516745bfeafc49904b496089");
}

// The text is exactly one block, so zero padding adds nothing and the output is the single block
// of the standard's example. Both sides are compared as hex to make a failure readable.
void tst_QAESEncryption::fipsAppendixC()
{
    QFETCH(int, level);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    QAESEncryption aes(QAESEncryption::KeyLength(level), QAESEncryption::Ecb, QAESEncryption::ZeroPadding);
    QCOMPARE(aes.encrypt(QByteArray::fromHex("00112233445566778899aabbccddeeff"), key).toHex(), cipher.toHex());
}

void tst_QAESEncryption::padding_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("tail"); // the bytes after the text
    QTest::newRow("zero, 13 bytes") << int(QAESEncryption::ZeroPadding) << 13 << QByteArray(3, '\0');
    QTest::newRow("zero, 16 bytes: none") << int(QAESEncryption::ZeroPadding) << 16 << QByteArray();
    QTest::newRow("zero, empty: none") << int(QAESEncryption::ZeroPadding) << 0 << QByteArray();
    QTest::newRow("pkcs7, 13 bytes") << int(QAESEncryption::Pkcs7Padding) << 13 << QByteArray(3, '\x03');
    QTest::newRow("pkcs7, 16 bytes: a whole block") << int(QAESEncryption::Pkcs7Padding) << 16 << QByteArray(16, '\x10');
    // The length is given because the constructor would otherwise stop at the first zero byte and
    // leave only 0x80.
    QTest::newRow("iso, 13 bytes") << int(QAESEncryption::IsoPadding) << 13 << QByteArray("\x80\0\0", 3);
    QTest::newRow("iso, 15 bytes") << int(QAESEncryption::IsoPadding) << 15 << QByteArray("\x80");
    QTest::newRow("iso, 16 bytes: none") << int(QAESEncryption::IsoPadding) << 16 << QByteArray();
    // 7 is cast to PaddingMode in the test; the expected tail is that of the zero padding row
    // above.
    QTest::newRow("unknown padding is zero") << 7 << 13 << QByteArray(3, '\0');
}

// The padding, seen through ECB: block i of the cipher text is E(block i of the padded text).
void tst_QAESEncryption::padding()
{
    QFETCH(int, padding);
    QFETCH(int, length);
    QFETCH(QByteArray, tail);
    const QByteArray plain = bytes(length, 'a');
    QAESEncryption aes(QAESEncryption::Bits128, QAESEncryption::Ecb, QAESEncryption::PaddingMode(padding));
    // Pads nothing here, since text and tail together always fill whole blocks: 13 + 3 = 16, or 16
    // + 16 = 32 for the PKCS7 row. The tail given in the row is therefore what the padding under
    // test must have produced.
    QAESEncryption plainAes(QAESEncryption::Bits128, QAESEncryption::Ecb, QAESEncryption::ZeroPadding);
    const QByteArray cipher = aes.encrypt(plain, kKey128);
    QCOMPARE(cipher.size(), plain.size() + tail.size());
    QCOMPARE(cipher.toHex(), plainAes.encrypt(plain + tail, kKey128).toHex());
}

// Each row spoils one thing and keeps the rest valid, so a refusal can be put down to that one
// thing. A key that fits another level is still refused: 24 bytes suit AES-192 but not Bits128.
void tst_QAESEncryption::refusedInput_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    const QByteArray iv16 = bytes(16, 100);
    QTest::newRow("CBC, 15-byte iv") << int(QAESEncryption::Bits128) << int(QAESEncryption::Cbc) << kKey128 << bytes(15);
    QTest::newRow("CFB, empty iv") << int(QAESEncryption::Bits128) << int(QAESEncryption::Cfb) << kKey128 << QByteArray();
    QTest::newRow("OFB, 17-byte iv") << int(QAESEncryption::Bits128) << int(QAESEncryption::Ofb) << kKey128 << bytes(17);
    QTest::newRow("unknown mode") << int(QAESEncryption::Bits128) << 9 << kKey128 << iv16;
    QTest::newRow("128 bits, 15-byte key") << int(QAESEncryption::Bits128) << int(QAESEncryption::Ecb) << bytes(15) << iv16;
    QTest::newRow("128 bits, 24-byte key") << int(QAESEncryption::Bits128) << int(QAESEncryption::Cbc) << bytes(24) << iv16;
    QTest::newRow("256 bits, 16-byte key") << int(QAESEncryption::Bits256) << int(QAESEncryption::Ecb) << bytes(16) << iv16;
    QTest::newRow("192 bits, empty key") << int(QAESEncryption::Bits192) << int(QAESEncryption::Ofb) << QByteArray() << iv16;
}

void tst_QAESEncryption::refusedInput()
{
    QFETCH(int, level);
    QFETCH(int, mode);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    // PKCS7 pads the 20 bytes of text to 32, so an accepted input could not give an empty result;
    // empty can only mean refused.
    QAESEncryption aes(QAESEncryption::KeyLength(level), QAESEncryption::CipherMode(mode), QAESEncryption::Pkcs7Padding);
    QVERIFY(aes.encrypt("some text to encrypt", key, iv).isEmpty());
}

// An empty text lacks 16 bytes to the next block boundary, so the padding is sixteen bytes of
// value 16 (0x10). Encrypting that block by hand without further padding must give the same cipher
// text.
void tst_QAESEncryption::pkcs7OfEmptyTextIsOneFullPaddingBlock()
{
    QAESEncryption aes(QAESEncryption::Bits128, QAESEncryption::Ecb, QAESEncryption::Pkcs7Padding);
    QAESEncryption bare(QAESEncryption::Bits128, QAESEncryption::Ecb, QAESEncryption::ZeroPadding);
    const QByteArray cipher = aes.encrypt(QByteArray(), kKey128);
    QCOMPARE(cipher.size(), 16);
    QCOMPARE(cipher.toHex(), bare.encrypt(QByteArray(16, '\x10'), kKey128).toHex());
}

void tst_QAESEncryption::randomTextsMatchIndependentImplementation()
{
    struct Case
    {
        QAESEncryption::KeyLength level;
        QAESEncryption::CipherMode mode;
        QAESEncryption::PaddingMode padding;
        QByteArray key, iv, plain;
    };
    // Both tables are indexed by the enum values that the loops below cast from 0 upwards, so
    // their order has to follow the enums. A changed enum order would send the oracle the wrong
    // name.
    static const char *const modeNames[] = { "ecb", "cbc", "cfb", "ofb" };
    static const char *const paddingNames[] = { "zero", "pkcs7", "iso" };
    // A fixed seed gives the same keys, ivs and texts on each run, so a failing case can be
    // repeated.
    QRandomGenerator random(20261214);
    auto randomBytes = [&random](int count) {
        QByteArray out(count, '\0');
        for (char &c : out)
            c = static_cast<char>(random.bounded(256));
        return out;
    };
    QList<Case> cases;
    for (int level = 0; level < 3; ++level) {
        for (int mode = 0; mode < 4; ++mode) {
            for (int padding = 0; padding < 3; ++padding) {
                // Lengths 0 to 100 meet every remainder modulo 16, the empty text and whole blocks
                // up to 96 included. That makes 3 x 4 x 3 x 101 = 3636 cases.
                for (int length = 0; length <= 100; ++length) {
                    // Braces evaluate their items from left to right, so key, iv and text are
                    // drawn in a fixed order. The key takes 16, 24 or 32 bytes for level 0, 1 or
                    // 2.
                    cases.append({ QAESEncryption::KeyLength(level), QAESEncryption::CipherMode(mode),
                        QAESEncryption::PaddingMode(padding), randomBytes(16 + 8 * level), randomBytes(16),
                        randomBytes(length) });
                }
            }
        }
    }

    QProcess oracle;
    // The oracle's errors go straight to the test's own error output, leaving standard output to
    // the answers alone.
    oracle.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    oracle.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral(AES_ORACLE) });
    QVERIFY(oracle.waitForStarted(10000));
    for (const Case &c : cases) {
        const QJsonObject line { { "key", QString::fromLatin1(c.key.toHex()) }, { "iv", QString::fromLatin1(c.iv.toHex()) },
            { "plain", QString::fromLatin1(c.plain.toHex()) }, { "mode", modeNames[c.mode] },
            { "padding", paddingNames[c.padding] } };
        // Compact JSON has no line breaks of its own, so each case is exactly one line of input.
        oracle.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    // The end of input tells the oracle that no more cases come; the pending writes still go out
    // first, while waitForFinished runs.
    oracle.closeWriteChannel();
    QVERIFY(oracle.waitForFinished(120000));
    QCOMPARE(oracle.exitCode(), 0);
    // Answers are matched to cases by position, so the output must not be trimmed: the first case,
    // an empty text with zero padding, has an empty cipher text and thus an empty line.
    const QList<QByteArray> expected = oracle.readAllStandardOutput().split('\n');
    // At least, not equal, because split yields one more, empty item after a final line break.
    QVERIFY(expected.size() >= cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        QAESEncryption aes(c.level, c.mode, c.padding);
        const QByteArray ours = aes.encrypt(c.plain, c.key, c.iv).toHex();
        if (ours != expected.at(i)) {
            // Stops at the first mismatch and names the case; level 1, for instance, prints as 128
            // + 64 = 192.
            QFAIL(qPrintable(QStringLiteral("AES-%1 %2 %3, %4 bytes: %5 instead of %6")
                                 .arg(128 + 64 * c.level)
                                 .arg(modeNames[c.mode], paddingNames[c.padding])
                                 .arg(c.plain.size())
                                 .arg(QString::fromLatin1(ours), QString::fromLatin1(expected.at(i)))));
        }
    }
}

QTEST_GUILESS_MAIN(tst_QAESEncryption)
#include "tst_qaesencryption.moc"
