// The fixed-point YUV rows against the formula written out pixel by pixel: random rows of every width
// around the vector steps and a long one, with the meeting's terms, the limited-range terms and terms
// that push every channel past both ends of 0..255.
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
    QTest::newRow("meeting, no black level") << ZuYuvTerms { -52224, 39552, -65920 };
    QTest::newRow("limited range") << ZuYuvTerms { -56992, 34784, -70688 };
    QTest::newRow("past both ends") << ZuYuvTerms { -120000, 90000, 30000 };
}

void tst_ZuYuvRows::matchesFormula()
{
    QFETCH(ZuYuvTerms, terms);
    QRandomGenerator random(7);
    std::vector<int> widths;
    for (int w = 1; w <= 40; ++w)
        widths.push_back(w);
    widths.push_back(1283);
    for (int width : widths) {
        // Pixel j reads chroma sample j / 2, for an odd width one past width / 2.
        auto y = std::vector<uchar>(size_t(width));
        auto u = std::vector<uchar>(size_t(width / 2 + 1));
        auto v = std::vector<uchar>(size_t(width / 2 + 1));
        for (auto *plane : { &y, &u, &v }) {
            for (uchar &sample : *plane)
                sample = uchar(random.bounded(256));
        }
        y[0] = 0;
        y[size_t(width - 1)] = 255;
        std::vector<quint32> out(size_t(width) + 1, 0x12345678u);
        zuYuvRowToRgb32(y.data(), u.data(), v.data(), out.data(), width, terms);
        for (int j = 0; j < width; ++j)
            QCOMPARE(out[size_t(j)], reference(y[size_t(j)], u[size_t(j / 2)], v[size_t(j / 2)], terms));
        QCOMPARE(out[size_t(width)], 0x12345678u); // nothing past the row
    }
}

QTEST_APPLESS_MAIN(tst_ZuYuvRows)
#include "tst_zuyuvrows.moc"
