// A library's own catalogue: installed once, only where no installed catalogue translates its probe text,
// each library's catalogue decided on its own. The fixtures are two libraries' compiled Chinese catalogues.
#include "zulibrarycatalogue.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// The program's catalogue as far as the probe goes: it translates every text of libB.
class ProgramCatalogue : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return qstrcmp(context, "ZuLibB") == 0 ? QStringLiteral("[%1]").arg(QLatin1String(source)) : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class tst_ZuLibraryCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void installedOnceWhereNothingTranslates();
    void programCatalogueKeepsItOut();
    void missingCatalogue();
};

void tst_ZuLibraryCatalogue::installedOnceWhereNothingTranslates()
{
    QVERIFY(ZuLibraryCatalogue::installOnce(QStringLiteral(":/fixtures/zuliba_zh_CN.qm"), "ZuLibA", "Open"));
    QCOMPARE(QCoreApplication::translate("ZuLibA", "Open"), QString::fromUtf8("打开"));
    QVERIFY(!ZuLibraryCatalogue::installOnce(QStringLiteral(":/fixtures/zuliba_zh_CN.qm"), "ZuLibA", "Open"));
}

// Decided when the library first asks: a program catalogue then keeps the library's out for good.
void tst_ZuLibraryCatalogue::programCatalogueKeepsItOut()
{
    ProgramCatalogue program;
    QCoreApplication::installTranslator(&program);
    QVERIFY(!ZuLibraryCatalogue::installOnce(QStringLiteral(":/fixtures/zulibb_zh_CN.qm"), "ZuLibB", "Open"));
    QCOMPARE(QCoreApplication::translate("ZuLibB", "Open"), QStringLiteral("[Open]"));
    QCoreApplication::removeTranslator(&program);
    QVERIFY(!ZuLibraryCatalogue::installOnce(QStringLiteral(":/fixtures/zulibb_zh_CN.qm"), "ZuLibB", "Open"));
    QCOMPARE(QCoreApplication::translate("ZuLibB", "Open"), QStringLiteral("Open"));
}

void tst_ZuLibraryCatalogue::missingCatalogue()
{
    QTest::ignoreMessage(QtWarningMsg, "library catalogue not loaded: \":/fixtures/none.qm\"");
    QVERIFY(!ZuLibraryCatalogue::installOnce(QStringLiteral(":/fixtures/none.qm"), "ZuLibC", "Open"));
    QCOMPARE(QCoreApplication::translate("ZuLibC", "Open"), QStringLiteral("Open"));
}

QTEST_GUILESS_MAIN(tst_ZuLibraryCatalogue)
#include "tst_zulibrarycatalogue.moc"
