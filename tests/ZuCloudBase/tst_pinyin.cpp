// The contacts page's Pinyin.js as the library carries it (generated from Unihan's readings),
// run in a script engine: full and first-letter spellings, the first syllable in table order for a
// character read two ways, characters outside the table range kept, and those without a reading dropped.
#include "caddresslistmodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QTest>

class tst_Pinyin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void spellings_data();
    void spellings();

private:
    QJSEngine m_engine;
};

void tst_Pinyin::initTestCase()
{
    // The script is a resource of the cloud library: using one of its classes loads it.
    CAddressListModel contacts;
    Q_UNUSED(contacts)
    QFile file(QStringLiteral(":/qml/push/Pinyin.js"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The pragma is QML's; a plain engine reads the rest as it is.
    const QJSValue loaded =
        m_engine.evaluate(QString::fromUtf8(file.readAll()).remove(QStringLiteral(".pragma library")));
    QVERIFY2(!loaded.isError(), qPrintable(loaded.toString()));
}

void tst_Pinyin::spellings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("camel");
    QTest::newRow("two characters") << "香蕉" << "XiangJiao" << "XJ";
    QTest::newRow("read two ways: first in table order") << "乾" << "Gan" << "G";
    QTest::newRow("u with diaeresis as v") << "女绿" << "NvLv" << "NL";
    QTest::newRow("prefixed name") << "#1号" << "#1Hao" << "#1H";
    QTest::newRow("outside the table range kept") << "㐀Ab 1!" << "㐀Ab 1!" << "㐀Ab 1!";
    QTest::newRow("no reading: dropped") << "兙苹" << "Ping" << "P";
    QTest::newRow("table ends") << "一龥" << "YiYu" << "YY";
}

void tst_Pinyin::spellings()
{
    QFETCH(QString, name);
    QFETCH(QString, full);
    QFETCH(QString, camel);
    QJSValue pinyin = m_engine.globalObject().property(QStringLiteral("pinyin"));
    QCOMPARE(pinyin.property(QStringLiteral("getFullChars")).call({ name }).toString(), full);
    QCOMPARE(pinyin.property(QStringLiteral("getCamelChars")).call({ name }).toString(), camel);
}

QTEST_GUILESS_MAIN(tst_Pinyin)
#include "tst_pinyin.moc"
