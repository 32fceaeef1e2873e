// The fixed-point YUV rows, one at a time and in pairs on one chroma row, against the formula written out
// pixel by pixel: random rows of every width around the vector steps and a long one, with the meeting's
// terms, the limited-range terms and terms that push every channel past both ends of 0..255.
#include "zuyuvrows.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

Q_DECLARE_METATYPE(ZuYuvTerms)

namespace {

quint32 reference(int y, int u, int v, const ZuYuvTerms &t)
{
    auto clamp = [](int c) { return quint32(std::clamp(c, 0, 255)); };
    const quint32 r = clamp((298 * y + 409 * v + t.red) >> 8);
    const quint32 g = clamp((298 * y - 100 * u - 208 * v + t.green) >> 8);
    const quint32 b = clamp((298 * y + 516 * u + t.blue) >> 8);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

} // namespace

class tst_ZuYuvRows : public QObject
{
    Q_OBJECT

private slots:
    void matchesFormula_data();
    void matchesFormula();
};

void tst_ZuYuvRows::matchesFormula_data()
{
    QTest::addColumn<ZuYuvTerms>("terms");
    QTest::addColumn<bool>("rowPair");
    const struct
    {
        const char *name;
        ZuYuvTerms terms;
    } kinds[] = { { "meeting, no black level", { -52224, 39552, -65920 } },
        { "limited range", { -56992, 34784, -70688 } }, { "past both ends", { -120000, 90000, 30000 } } };
    for (const auto &kind : kinds) {
        QTest::newRow(qPrintable(QStringLiteral("%1, one row").arg(QLatin1String(kind.name)))) << kind.terms << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, two rows on one chroma row").arg(QLatin1String(kind.name))))
            << kind.terms << true;
    }
}

void tst_ZuYuvRows::matchesFormula()
{
    QFETCH(ZuYuvTerms, terms);
    QFETCH(bool, rowPair);
    QRandomGenerator random(7);
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w)
        widths.push_back(w);
    widths.push_back(1283);
    for (int width : widths) {
        // Pixel j reads chroma sample j / 2, for an odd width one past width / 2.
        auto y0 = std::vector<uchar>(size_t(width));
        auto y1 = std::vector<uchar>(size_t(width));
        auto u = std::vector<uchar>(size_t(width / 2 + 1));
        auto v = std::vector<uchar>(size_t(width / 2 + 1));
        for (auto *plane : { &y0, &y1, &u, &v }) {
            for (uchar &sample : *plane)
                sample = uchar(random.bounded(256));
        }
        y0[0] = 0;
        y0[size_t(width - 1)] = 255;
        y1[0] = 255;
        y1[size_t(width - 1)] = 0;
        std::vector<quint32> out0(size_t(width) + 1, 0x12345678u);
        std::vector<quint32> out1(size_t(width) + 1, 0x12345678u);
        if (rowPair)
            zuYuvRowPairToRgb32(y0.data(), y1.data(), u.data(), v.data(), out0.data(), out1.data(), width, terms);
        else
            zuYuvRowToRgb32(y0.data(), u.data(), v.data(), out0.data(), width, terms);
        for (int j = 0; j < width; ++j) {
            QCOMPARE(out0[size_t(j)], reference(y0[size_t(j)], u[size_t(j / 2)], v[size_t(j / 2)], terms));
            if (rowPair)
                QCOMPARE(out1[size_t(j)], reference(y1[size_t(j)], u[size_t(j / 2)], v[size_t(j / 2)], terms));
        }
        QCOMPARE(out0[size_t(width)], 0x12345678u); // nothing past the row
        QCOMPARE(out1[size_t(width)], 0x12345678u);
        if (!rowPair)
            QCOMPARE(out1[0], 0x12345678u);
    }
}

QTEST_APPLESS_MAIN(tst_ZuYuvRows)
#include "tst_zuyuvrows.moc"
