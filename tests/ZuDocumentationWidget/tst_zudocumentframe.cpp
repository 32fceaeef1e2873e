// Places and sizes from other members scaled to this content area: what a record of the room turns into,
// and the records whose numbers would leave any screen (and an int), which change nothing.
#include "zudocumentframe.h"

#include <QJsonObject>
#include <QtTest>

#include <limits>

class tst_ZuDocumentFrame : public QObject
{
    Q_OBJECT
private slots:
    void recordGeometry_data();
    void recordGeometry();
    void receivedPlaces_data();
    void receivedPlaces();
};

void tst_ZuDocumentFrame::recordGeometry_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QRect>("geometry"); // x, y, width, height
    const int max = std::numeric_limits<int>::max();
    // A 1280 x 720 area and a sender twice as wide: places halve, the size follows the width ratio.
    QTest::newRow("a sender twice as wide") << QJsonObject { { "x", 400 }, { "y", 200 }, { "width", 1270 }, { "pWidth", 2560 } }
                                            << true << QRect(200, 100, 640, 360 + 36);
    QTest::newRow("no content width") << QJsonObject { { "x", 1 }, { "y", 1 }, { "width", 100 } } << false << QRect();
    QTest::newRow("negative content width")
        << QJsonObject { { "x", 1 }, { "y", 1 }, { "width", 100 }, { "pWidth", -5 } } << false << QRect();
    QTest::newRow("x beyond an int once scaled")
        << QJsonObject { { "x", max }, { "y", 1 }, { "width", 100 }, { "pWidth", 1 } } << false << QRect();
    QTest::newRow("y far below once scaled")
        << QJsonObject { { "x", 1 }, { "y", -max }, { "width", 100 }, { "pWidth", 2 } } << false << QRect();
    QTest::newRow("width at the int limit")
        << QJsonObject { { "x", 1 }, { "y", 1 }, { "width", max }, { "pWidth", 1280 } } << false << QRect();
}

void tst_ZuDocumentFrame::recordGeometry()
{
    QFETCH(QJsonObject, record);
    QFETCH(bool, placed);
    QFETCH(QRect, geometry);
    ZuDocumentFrame::Geometry g;
    QCOMPARE(ZuDocumentFrame::recordGeometry(record, QSize(1280, 720), &g), placed);
    if (placed) {
        QCOMPARE(QRect(g.x, g.y, g.width, g.height), geometry);
        QCOMPARE(g.titleH, 36);
    }
}

void tst_ZuDocumentFrame::receivedPlaces_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pWidth");
    QTest::addColumn<bool>("applied");
    const int max = std::numeric_limits<int>::max();
    QTest::newRow("ordinary") << 320 << 400 << 640 << true;
    QTest::newRow("without content width") << 320 << 400 << 0 << false;
    QTest::newRow("beyond an int") << max << max << 1 << false;
    QTest::newRow("the most negative") << std::numeric_limits<int>::min() << max << 1 << false;
}

// A move, a size and a pen board's move record, each on a window in a 1280-wide content area.
void tst_ZuDocumentFrame::receivedPlaces()
{
    QFETCH(int, x);
    QFETCH(int, size);
    QFETCH(int, pWidth);
    QFETCH(bool, applied);
    QWidget content;
    content.resize(1280, 720);
    QWidget window(&content);
    QPoint place;
    QCOMPARE(ZuDocumentFrame::scaledPosition(&window, x, 10, pWidth, &place), applied);
    QSize scaled;
    QCOMPARE(ZuDocumentFrame::scaledWindowSize(&window, size, size, pWidth, 68, &scaled), applied);
    QPoint boardPlace;
    const QJsonObject move { { "x", double(x) }, { "y", 10.0 }, { "width", double(pWidth) } };
    QCOMPARE(ZuDocumentFrame::boardMovePosition(&window, move, &boardPlace), applied);
    if (applied) {
        QCOMPARE(place, QPoint(640, 20));
        QCOMPARE(scaled, QSize(810, 868));
        QCOMPARE(boardPlace, QPoint(640, 20));
    }
}

QTEST_MAIN(tst_ZuDocumentFrame)
#include "tst_zudocumentframe.moc"
