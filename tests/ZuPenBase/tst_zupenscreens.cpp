// What strokes and the eraser disc look like, rendered offscreen and compared with golden PNGs.
#include <zugraphicsscene.h>
#include <zupenobject.h>

#include <QApplication>
#include <QGraphicsView>
#include <QtTest>

#include <cmath>

namespace {

// Returns the share of differing pixels, from 0 to 1. A pixel counts once when its red, green or
// blue differs by more than 16: 100 against 116 still matches, 100 against 117 does not. Images of
// different size give 1.0 at once, which also keeps b.pixel() within bounds in the loop.
double pixelsOff(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1.0;
    int off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 16 || qAbs(qGreen(p) - qGreen(q)) > 16 || qAbs(qBlue(p) - qBlue(q)) > 16)
                ++off;
        }
    return double(off) / (a.width() * a.height());
}

void compareGolden(const QImage &image, const QString &name)
{
    const QString path = QFINDTESTDATA("data") + QLatin1Char('/') + name;
    // With ZU_WRITE_GOLDENS set, the picture is saved first and then read back below, so the run
    // compares against the file it has just written.
    if (qEnvironmentVariableIsSet("ZU_WRITE_GOLDENS"))
        image.save(path);
    const QImage golden(path);
    QVERIFY2(!golden.isNull(), qPrintable(path));
    // Converting both images to RGB32 puts them in one format and leaves alpha out of the
    // comparison.
    const double off
        = pixelsOff(image.convertToFormat(QImage::Format_RGB32), golden.convertToFormat(QImage::Format_RGB32));
    // One pixel in a hundred may be off: for a 960 x 540 grab that is 5184 of 518400. A failing
    // QVERIFY2 returns from this helper and not from the test slot, so the slots call it as their
    // last step.
    QVERIFY2(off <= 0.01, qPrintable(QStringLiteral("%1: %2 of pixels off").arg(name).arg(off)));
}

// A 1920 x 1080 page shown at half size, as a board of a 960-wide window shows it.
struct Board
{
    Board(double scale, const QSize &size)
    {
        page.setSceneRect(0, 0, 1920, 1080);
        page.setBackgroundBrush(QColor(QStringLiteral("#FF3F5F76")));
        view.setScene(&page);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setRenderHint(QPainter::Antialiasing);
        // NoAnchor keeps scale() from adjusting the scroll position itself; centerOn() below then
        // decides which part of the page is visible.
        view.setTransformationAnchor(QGraphicsView::NoAnchor);
        view.resize(size);
        view.scale(scale, scale);
        view.centerOn(page.sceneRect().center());
        view.show();
        pen.setScene(&page);
    }
    // Feeds the points, in page coordinates, to the pen as one stroke: the first is the press, the
    // rest are moves, then comes the release. The same uuid goes with all of them to tie them
    // together. The list must not be empty, because first() is called on it.
    void draw(const QList<QPointF> &points)
    {
        const QUuid uuid = QUuid::createUuid();
        QJsonObject record;
        pen.inputDevicePress(points.first(), uuid, -1);
        for (int i = 1; i < points.size(); ++i)
            pen.inputDeviceMove(points.at(i), uuid, -1);
        pen.inputDeviceRelease(uuid, record, -1);
    }
    // Members are destroyed in reverse order, so the pen and the view go before the page they
    // point to.
    ZuGraphicsScene page;
    QGraphicsView view;
    ZuPenObject pen;
};

} // namespace

// Draws through ZuPenObject's input calls on a Board and compares the whole view with a golden, so
// page background, scaling and antialiasing are part of what is checked.
class tst_ZuPenScreens : public QObject
{
    Q_OBJECT
private slots:
    void whitePenStroke();
    void selfCrossingHighlighter();
    void eraserDisc();
};

void tst_ZuPenScreens::whitePenStroke()
{
    Board board(0.5, { 960, 540 });
    QList<QPointF> wave;
    // 121 points, 12 units apart, run from x 200 to x 1640. The angle reaches 10 radians, about
    // one and a half waves, between y 340 and y 740.
    for (int i = 0; i <= 120; ++i)
        wave.append({ 200 + i * 12.0, 540 + 200 * std::sin(i / 12.0) });
    board.draw(wave);
    compareGolden(board.view.grab().toImage(), QStringLiteral("screen_penstroke.png"));
}

void tst_ZuPenScreens::selfCrossingHighlighter()
{
    Board board(0.5, { 960, 540 });
    // Stylus and width are set before draw(), so they are in force from the press on.
    board.pen.setStylus(2);
    board.pen.setMarkerWidth(30);
    QList<QPointF> loop;
    // The angle runs to 2.5 pi, one and a quarter turns, while the centre drifts 480 units to the
    // right. The path therefore goes from (700, 240) to (1480, 540) and crosses itself on the way.
    for (int i = 0; i <= 160; ++i) {
        const double t = i / 160.0 * 2 * M_PI * 1.25;
        loop.append({ 700 + i * 3.0 + 300 * std::sin(t), 540 - 300 * std::cos(t) });
    }
    board.draw(loop);
    compareGolden(board.view.grab().toImage(), QStringLiteral("screen_highlighter.png"));
}

void tst_ZuPenScreens::eraserDisc()
{
    Board board(1.5, { 960, 540 });
    // At scale 1.5 the view shows 640 x 360 page units, so centring on (320, 180) brings the
    // page's top left corner into the view's corner.
    board.view.centerOn(320, 180);
    const QPointF at = board.view.mapToScene(QPoint(480, 270));
    board.pen.updateEraserCursor(true, at, 30);
    QWidget *disc = board.pen.eraserCursor();
    QVERIFY(disc);
    // The eraser size is in page units: 30 x 1.5 = 45 pixels on screen. The radius in the style
    // sheet is 45 / 2, truncated to 22.
    QCOMPARE(disc->size(), QSize(45, 45));
    QCOMPARE(disc->geometry().center(), QPoint(480, 270));
    QVERIFY(disc->styleSheet().contains(QLatin1String("border-radius:22px")));
    compareGolden(board.view.grab().toImage(), QStringLiteral("screen_eraserdisc.png"));
}

int main(int argc, char **argv)
{
    // The platform has to be settled before QApplication is constructed; a value from outside is
    // kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuPenScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zupenscreens.moc"
