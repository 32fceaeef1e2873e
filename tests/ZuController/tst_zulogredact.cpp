// What may reach a log line from a request or reply: secrets masked at any depth, the rest kept.

#include "zulogredact.h"

#include <QtTest>

// json() is checked with pairs of input and expected log text, token() with one sample. The pairs
// are compared byte for byte, so an expected text has to be written as the function prints it:
// compact, with the keys of each object in sorted order.
class tst_ZuLogRedact : public QObject
{
    Q_OBJECT
private slots:
    void json_data();
    void json();
    void tokenGivesItsLengthOnly();
};

void tst_ZuLogRedact::json_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("logged");
    // Keys are matched as a whole: PasswordFlag contains the word but keeps its value.
    QTest::newRow("course information's password")
        << QByteArray(R"({"CoursePasswd":"pw-2","PasswordFlag":1})")
        << QByteArray(R"({"CoursePasswd":"***","PasswordFlag":1})");
    QTest::newRow("course password beside its flag")
        << QByteArray(R"({"coursePassword":"pw-1","passwordFlag":1,"courseName":"A"})")
        << QByteArray(R"({"courseName":"A","coursePassword":"***","passwordFlag":1})");
    QTest::newRow("every secret key") << QByteArray(
        R"({"password":"a","oldPassword":"b","newPassword":"c","verCode":"d","token":"e","tgt":"f","user":"g"})")
                                      << QByteArray(R"({"newPassword":"***","oldPassword":"***","password":"***",)"
                                                    R"("tgt":"***","token":"***","user":"g","verCode":"***"})");
    // The value of a secret key is replaced whole, without descending into it: {"deep":"x2"}
    // becomes "***".
    QTest::newRow("nested in objects and arrays")
        << QByteArray(R"({"data":{"list":[{"coursePassword":"x1"},{"token":{"deep":"x2"}}]}})")
        << QByteArray(R"({"data":{"list":[{"coursePassword":"***"},{"token":"***"}]}})");
    // A number is masked by a string too, so the logged type may differ from the type sent.
    QTest::newRow("top-level array") << QByteArray(R"([{"password":123}])") << QByteArray(R"([{"password":"***"}])");
    QTest::newRow("keys differ in case") << QByteArray(R"({"Password":"kept","TOKEN":"kept"})")
                                         << QByteArray(R"({"Password":"kept","TOKEN":"kept"})");
    QTest::newRow("no JSON: its length only") << QByteArray("password=abc&x=1") << QByteArray("(16 bytes, no JSON)");
    // Text that does not parse is not quoted even in part, because a secret could stand anywhere
    // in it; here 17 bytes are reported.
    QTest::newRow("cut-off JSON") << QByteArray(R"({"password":"abc")") << QByteArray("(17 bytes, no JSON)");
}

void tst_ZuLogRedact::json()
{
    QFETCH(QByteArray, text);
    QTEST(ZuLogRedact::json(text), "logged");
}

void tst_ZuLogRedact::tokenGivesItsLengthOnly()
{
    const QString logged = ZuLogRedact::token(QStringLiteral("tk-secret-123"));
    QVERIFY(!logged.contains(QStringLiteral("secret")));
    // The sample has 13 characters and does not contain "13" itself, so a match can come from the
    // length alone.
    QVERIFY(logged.contains(QStringLiteral("13")));
}

QTEST_GUILESS_MAIN(tst_ZuLogRedact)
#include "tst_zulogredact.moc"
