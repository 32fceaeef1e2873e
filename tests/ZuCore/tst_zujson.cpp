/*
 * Table-driven tests of ZuJson's refusal check, parser and integer conversion, and of ZuNumber's
 * conversion of doubles. Qt Test pairs each slot with the one of the same name ending in _data,
 * and runs it once per row with that row's columns fetched by name. The slots share no state, so
 * rows can be added or reordered freely. Conversions start from a sentinel in the output, which a
 * refused value must leave untouched.
 */
#include "zujson.h"
#include "zunumber.h"

#include <QJsonArray>
#include <QJsonParseError>
#include <QTest>

#include <limits>

// The one parser of JSON from outside and the one gate of whole numbers: what is refused before Qt's
// parser sees it, and which numbers become 64-bit integers.
class tst_ZuJson : public QObject
{
    Q_OBJECT
private slots:
    void refusal_data();
    void refusal();
    void keysAsQtComparesThem_data();
    void keysAsQtComparesThem();
    void parseObject_data();
    void parseObject();
    void toInt64_data();
    void toInt64();
    void numberToInt64_data();
    void numberToInt64();
};

void tst_ZuJson::refusal_data()
{
    QTest::addColumn<QByteArray>("text");
    // Carried as int, so the enum needs no metatype declaration.
    QTest::addColumn<int>("refusal");
    using R = ZuJson::Refusal;
    QTest::newRow("plain object") << QByteArray(R"({"a":1,"b":{"a":2}})") << int(R::None);
    QTest::newRow("same key in two objects") << QByteArray(R"([{"a":1},{"a":2}])") << int(R::None);
    QTest::newRow("key as a value") << QByteArray(R"({"a":"a","b":"a"})") << int(R::None);
    QTest::newRow("no JSON at all") << QByteArray("hello") << int(R::None); // Qt refuses it afterwards
    QTest::newRow("repeated key") << QByteArray(R"({"a":1,"a":2})") << int(R::RepeatedKey);
    // The outer object's keys must still be known after the nested object and array have closed.
    QTest::newRow("repeated key holding an object") << QByteArray(R"({"a":{"x":[1]},"a":1})") << int(R::RepeatedKey);
    QTest::newRow("repeated key deep inside") << QByteArray(R"([[{"k":1,"b":2,"k":3}]])") << int(R::RepeatedKey);
    // The raw literal passes the escape on to the parser. It decodes to a, so the keys match only
    // once unescaped.
    QTest::newRow("repeated key spelt with an escape") << QByteArray(R"({"a":1,"\u0061":2})") << int(R::RepeatedKey);
    // The second key comes before the text breaks off, so the repeat is reported rather than left
    // to a syntax error.
    QTest::newRow("repeated key in a broken text") << QByteArray(R"({"a":[1],"a":[2)") << int(R::RepeatedKey);
    QTest::newRow("64 levels") << QByteArray(64, '[') + QByteArray(64, ']') << int(R::None);
    QTest::newRow("65 levels") << QByteArray(65, '[') + QByteArray(65, ']') << int(R::TooDeep);
    // Depth counts as brackets open; no closing one is needed to reach the limit.
    QTest::newRow("65 unclosed levels") << QByteArray(65, '[') << int(R::TooDeep);
    QTest::newRow("brackets inside a text") << QByteArray("[\"" + QByteArray(100, '[') + "\"]") << int(R::None);
    // Two quotes and 1048575 letters make 1048577 bytes.
    QTest::newRow("one byte past 1 MiB") << QByteArray("\"" + QByteArray(1024 * 1024 - 1, 'x') + "\"")
                                         << int(R::TooLarge);
}

void tst_ZuJson::refusal()
{
    QFETCH(QByteArray, text);
    QFETCH(int, refusal);
    QCOMPARE(int(ZuJson::refusalOf(text)), refusal);
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(text, &error);
    // Rows with no refusal are not held to a successful parse, since "hello" passes the check and
    // still is no JSON.
    if (refusal != int(ZuJson::Refusal::None)) {
        QVERIFY(document.isNull());
        QVERIFY(error.error != QJsonParseError::NoError);
    }
}

// Keys of different bytes that Qt's parser takes for one: it would keep only the later member. Each way
// beside a text of the same kind whose keys Qt keeps apart, which must still parse whole.
void tst_ZuJson::keysAsQtComparesThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("members"); // in the parsed object; 0: refused
    // Kept outside the raw literals, which would not turn \x into bytes, and spliced between their
    // pieces.
    const QByteArray replacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
    QTest::newRow("lone surrogate escape beside U+FFFD")
        << QByteArray(R"({"\ud800":1,")" + replacement + R"(":2})") << 0;
    QTest::newRow("lone low surrogate escape beside U+FFFD")
        << QByteArray(R"({"x\udc00":1,"x)" + replacement + R"(":2})") << 0;
    // The two halves form one valid character, U+1F600, so nothing is replaced and the keys
    // differ.
    QTest::newRow("surrogate pair escape beside U+FFFD")
        << QByteArray(R"({"\ud83d\ude00":1,")" + replacement + R"(":2})") << 2;
    // Qt reads the byte as a negative char: U+D7BF and a lone low surrogate.
    QTest::newRow("backslash before a byte past 0x7f beside its reading in UTF-8")
        << QByteArray("{\"\\\xC3\":1,\"\xED\x9E\xBF" + replacement + "\":2}") << 0;
    // 0xC3 as a signed char is -61, in 32 bits 0xFFFFFFC3. Splitting that into surrogates gives
    // 0xD7BF and 0xDFC3 after truncation to 16 bits, the two escapes of the second key.
    QTest::newRow("backslash before a byte past 0x7f beside its reading as escapes")
        << QByteArray("{\"\\\xC3\":1,\"\\ud7bf\\udfc3\":2}") << 0;
    QTest::newRow("unknown escape beside an escaped backslash")
        << QByteArray(R"({"\q":1,"\\q":2,"\/":3})") << 3;
    // The size is given because a QByteArray made from the bare pointer would end at the first
    // NUL; the minus one drops the literal's own terminator.
    static const char nulKeys[] = "{\"a\0b\":1,\"a\0c\":2}";
    QTest::newRow("NUL inside two keys of one length") << QByteArray(nulKeys, sizeof nulKeys - 1) << 0;
    QTest::newRow("NUL escape against a key that ends there")
        << QByteArray(R"({"a\u0000":1,"a":2})") << 2;
    // The literal is split before the a, which is a hex digit and would otherwise be taken into
    // the \xBF escape.
    QTest::newRow("byte order mark leading a key beside its escape")
        << QByteArray("{\"\xEF\xBB\xBF" "a\":1,\"\\ufeffa\":2}") << 0;
    QTest::newRow("byte order mark after an escape beside its escape")
        << QByteArray("{\"\\n\xEF\xBB\xBF" "a\":1,\"\\n\\ufeffa\":2}") << 0;
    QTest::newRow("byte order mark escape beside the bare key")
        << QByteArray(R"({"\ufeffa":1,"a":2})") << 2;
    // Keys are not normalised: U+00E9, e with U+0301, and U+00E8 stay three members.
    QTest::newRow("accented letter against its decomposed spelling")
        << QByteArray("{\"\xC3\xA9\":1,\"e\\u0301\":2,\"\\u00e8\":3}") << 3;
}

void tst_ZuJson::keysAsQtComparesThem()
{
    QFETCH(QByteArray, text);
    QFETCH(int, members);
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(text, &error);
    // The exact reason is checked, so a row cannot pass merely by being malformed.
    if (members == 0) {
        QCOMPARE(int(ZuJson::refusalOf(text)), int(ZuJson::Refusal::RepeatedKey));
        QVERIFY(document.isNull());
        return;
    }
    QCOMPARE(error.error, QJsonParseError::NoError);
    // A member silently dropped by Qt would show up in this count.
    QCOMPARE(document.object().size(), members);
}

void tst_ZuJson::parseObject_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("object") << QByteArray(R"({"a":[1,2]})") << true;
    QTest::newRow("array") << QByteArray("[1]") << false;
    QTest::newRow("broken") << QByteArray(R"({"a":)") << false;
    // Refused even though both values are equal.
    QTest::newRow("repeated key") << QByteArray(R"({"a":1,"a":1})") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_ZuJson::parseObject()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    // Filled beforehand, so a success must replace the old content and not add to it.
    QJsonObject object { { "left", "over" } };
    QString why;
    QCOMPARE(ZuJson::parseObject(text, &object, &why), ok);
    // A reason is given exactly when the call fails.
    QCOMPARE(why.isEmpty(), ok);
    if (ok)
        QCOMPARE(object, QJsonDocument::fromJson(text).object());
}

void tst_ZuJson::toInt64_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");
    const qint64 top = ZuNumber::kMaxExactInteger;
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true << qint64(0);
    QTest::newRow("null") << QJsonValue() << true << qint64(0);
    // 2^32 + 1, which would become 1 if cut to 32 bits.
    QTest::newRow("number") << QJsonValue(4294967297.0) << true << qint64(4294967297);
    QTest::newRow("fraction cut off") << QJsonValue(7.9) << true << qint64(7);
    QTest::newRow("text") << QJsonValue("2048") << true << qint64(2048);
    QTest::newRow("2^53") << QJsonValue(double(top)) << true << top;
    QTest::newRow("2^54") << QJsonValue(double(top) * 2) << false << qint64(-1);
    QTest::newRow("1e300") << QJsonValue(1e300) << false << qint64(-1);
    QTest::newRow("-1e300") << QJsonValue(-1e300) << false << qint64(-1);
    QTest::newRow("negative") << QJsonValue(-1) << false << qint64(-1);
    QTest::newRow("text past 64 bits") << QJsonValue("99999999999999999999") << false << qint64(-1);
    // 2^53 + 1 has no double of its own: converted through one it would round to 2^53 and pass.
    QTest::newRow("text past 2^53") << QJsonValue("9007199254740993") << false << qint64(-1);
    QTest::newRow("text of no number") << QJsonValue("12abc") << false << qint64(-1);
    QTest::newRow("boolean") << QJsonValue(true) << false << qint64(-1);
    QTest::newRow("array") << QJsonValue(QJsonArray { 1 }) << false << qint64(-1);
}

void tst_ZuJson::toInt64()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    // Below the accepted range of 0 to 2^53, so every accepted row must overwrite it.
    qint64 out = -1;
    QCOMPARE(ZuJson::toInt64(value, &out, 0, ZuNumber::kMaxExactInteger), ok);
    QCOMPARE(out, expected);
}

void tst_ZuJson::numberToInt64_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");
    const double top = double(ZuNumber::kMaxExactInteger);
    QTest::newRow("zero") << 0.0 << true << qint64(0);
    // Called without bounds, the conversion takes negative numbers as far down as 2^53 goes up.
    QTest::newRow("minus 2^53") << -top << true << -ZuNumber::kMaxExactInteger;
    // Doubles above 2^53 are 2 apart; adding 1 would round back to 2^53.
    QTest::newRow("just past 2^53") << top + 2 << false << qint64(-7);
    // Above 2^63, about 9.22e18, where a cast to qint64 is undefined, so the range has to be
    // tested first.
    QTest::newRow("past 64 bits") << 9.3e18 << false << qint64(-7);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << qint64(-7);
    // NaN compares false with both bounds, so a test for "too small or too large" alone would let
    // it through.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << qint64(-7);
}

void tst_ZuJson::numberToInt64()
{
    QFETCH(double, value);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    qint64 out = -7;
    QCOMPARE(ZuNumber::toInt64(value, &out), ok);
    QCOMPARE(out, expected);
}

// Runs on QCoreApplication and needs no display. The moc output is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_ZuJson)
#include "tst_zujson.moc"
