/*
 * Pins down the text forms in which ZuQtConvert stores Qt values: numbers, colours, pens, fonts,
 * transforms, polygons, DOM nodes and painter paths. Most tests are tables whose rows give an
 * input and the exact text or value expected, so a change in the format shows up at once. Values
 * are written and read back, and malformed text is checked for its fallback value and its
 * warnings. Path reading is checked element by element and then by drawing the same path data with
 * Qt's SVG renderer and comparing pixels. The one state the tests share is the default locale,
 * which is reset after each of them.
 */
#include <zuqtconvert.h>

#include "messagecapture.h"

#include <QDomDocument>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

// Lets a path be used as a column type in the test tables, which keep their cells by metatype.
Q_DECLARE_METATYPE(QPainterPath)

namespace {

struct ElementList
{
    QList<QPair<int, QPointF>> elements;
    explicit ElementList(const QPainterPath &path)
    {
        for (int i = 0; i < path.elementCount(); ++i)
            elements << qMakePair(int(path.elementAt(i).type), QPointF(path.elementAt(i)));
    }
};

// Compares two paths element by element with an absolute tolerance per coordinate. The default
// suits paths built from the same numbers; a path that went through text needs more, such as 1e-4,
// because text keeps six significant digits.
bool sameElements(const QPainterPath &a, const QPainterPath &b, double tolerance = 1e-9)
{
    // Equal counts also make elementAt(i) valid for both paths in the loop below.
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i);
        const QPainterPath::Element y = b.elementAt(i);
        // Types are compared too, so a move and a line to the same point count as different.
        if (x.type != y.type || qAbs(x.x - y.x) > tolerance || qAbs(x.y - y.y) > tolerance)
            return false;
    }
    return true;
}

// Both renderings start from this. It has to be filled, as a new QImage holds undefined pixels,
// and its size matches the 200 by 200 view box of the SVG text.
QImage blank()
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

class tst_ZuQtConvert : public QObject
{
    Q_OBJECT
private slots:
    // numbers() changes the default locale for the whole process. Resetting it here works even
    // when a comparison has failed and left the test early.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void numbers_data();
    void numbers();
    void roundTrips_data();
    void roundTrips();
    void fallbacks_data();
    void fallbacks();
    void fontForms();
    void penLosesAlpha();
    void transformTexts();
    void polygons_data();
    void polygons();
    void encoding();
    void variantWriters_data();
    void variantWriters();
    void domReaders();
    void pathWriting();
    void pathReading_data();
    void pathReading();
    void pathNumbersBeyondTheBoard_data();
    void pathNumbersBeyondTheBoard();
    void arcs_data();
    void arcs();
    void pathAgreesWithQtSvg_data();
    void pathAgreesWithQtSvg();
};

// Each number is tried under the C locale and under a German one. A decimal comma in the text
// would be fatal, since the comma also separates the parts of a value.
void tst_ZuQtConvert::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("german");
    // Numbers keep six significant digits and turn to an exponent when very large or very small:
    // 123.4567 becomes 123.457, and 1234567 becomes 1.23457e+06.
    const struct { double value; const char *text; } rows[] = {
        { 2, "2" }, { 0.5, "0.5" }, { 123.4567, "123.457" }, { 1234567, "1.23457e+06" }, { 0.00001, "1e-05" },
        { -3.25, "-3.25" },
    };
    for (bool german : { false, true }) {
        for (const auto &row : rows)
            QTest::addRow("%s%s", row.text, german ? " (German locale)" : "") << row.value << row.text << german;
    }
}

void tst_ZuQtConvert::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(bool, german);
    // Only the German rows change the locale; cleanup() sets it back.
    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(ZuQtConvert::pointFToString(QPointF(value, value)), text + ',' + text);
    QCOMPARE(ZuQtConvert::sizeFToString(QSizeF(value, 1)), text + ",1");
    QDomDocument doc;
    QDomElement root = doc.createElement("r");
    // The DOM writer must format doubles in the same way as the point and size writers above.
    QVERIFY(ZuQtConvert::insertDomVariant(&doc, &root, "n", value));
    QCOMPARE(ZuQtConvert::readDomString(&root, "n"), text);
    // Reading is C locale too: the text comes back as the rounded value.
    QCOMPARE(ZuQtConvert::stringToPointF(text + ',' + text).x(), text.toDouble());
}

// Each row gives a value and its exact text. The type of the value selects the pair of functions
// that roundTrips() calls.
void tst_ZuQtConvert::roundTrips_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("bool") << QVariant(true) << "true";
    // Alpha comes first, as in #AARRGGBB: 0x78 leads and 12 34 56 follow.
    QTest::newRow("colour with alpha") << QVariant(QColor(0x12, 0x34, 0x56, 0x78)) << "#78123456";
    // Colour with alpha, then the number of the brush style. Alpha 128 is hex 80, and
    // Dense3Pattern has the value 4.
    QTest::newRow("brush") << QVariant(QBrush(QColor(255, 0, 0, 128), Qt::Dense3Pattern)) << "#80ff0000,4";
    // Colour without alpha, width, then the Qt enum values as decimal numbers: DashLine is 2,
    // RoundCap is 32 (hex 20) and MiterJoin is 0.
    QTest::newRow("pen") << QVariant(QPen(QBrush(QColor(0, 128, 255)), 2.5, Qt::DashLine, Qt::RoundCap, Qt::MiterJoin))
                         << "#0080ff,2.5,2,32,0";
    QTest::newRow("point") << QVariant(QPointF(-1.5, 3)) << "-1.5,3";
    QTest::newRow("rect") << QVariant(QRectF(1, 2, 30.25, 40)) << "1,2,30.25,40";
    QTest::newRow("size") << QVariant(QSizeF(16, 9)) << "16,9";
    // The text column stays empty because roundTrips() returns before comparing text for a
    // transform.
    QTest::newRow("transform") << QVariant(QTransform().rotate(90).translate(3, 4)) << "";
    QTest::newRow("polygon") << QVariant(QPolygonF(QVector<QPointF> { QPointF(1, 2), QPointF(3.5, -4) })) << "1,2 3.5,-4";
    QTest::newRow("empty polygon") << QVariant(QPolygonF()) << "";
}

void tst_ZuQtConvert::roundTrips()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QString written;
    QVariant back;
    // Cast to int because type() returns QVariant's own enum, while the case labels are QMetaType
    // values.
    switch (static_cast<int>(value.type())) {
    case QMetaType::Bool:
        written = ZuQtConvert::boolToString(value.toBool());
        back = ZuQtConvert::stringToBool(written);
        break;
    case QMetaType::QColor:
        written = ZuQtConvert::colorToString(value.value<QColor>());
        back = ZuQtConvert::stringToColor(written);
        break;
    case QMetaType::QBrush:
        written = ZuQtConvert::brushToString(value.value<QBrush>());
        back = ZuQtConvert::stringToBrush(written);
        break;
    case QMetaType::QPen:
        written = ZuQtConvert::penToString(value.value<QPen>());
        back = ZuQtConvert::stringToPen(written);
        break;
    case QMetaType::QPointF:
        written = ZuQtConvert::pointFToString(value.toPointF());
        back = ZuQtConvert::stringToPointF(written);
        break;
    case QMetaType::QRectF:
        written = ZuQtConvert::rectFToString(value.toRectF());
        back = ZuQtConvert::stringToRectF(written);
        break;
    case QMetaType::QSizeF:
        written = ZuQtConvert::sizeFToString(value.toSizeF());
        back = ZuQtConvert::stringToSizeF(written);
        break;
    // Compared by mapping a point through both transforms, which checks the rotation and the
    // translation together. The case returns early, so the exact comparisons after the switch are
    // not reached.
    case QMetaType::QTransform: {
        written = ZuQtConvert::transformToString(value.value<QTransform>());
        const QTransform t = ZuQtConvert::stringToTransform(written);
        const QTransform e = value.value<QTransform>();
        // Six significant digits: compare the mapped points, not the bits.
        QVERIFY(qAbs(t.map(QPointF(10, 20)).x() - e.map(QPointF(10, 20)).x()) < 1e-4);
        QVERIFY(qAbs(t.map(QPointF(10, 20)).y() - e.map(QPointF(10, 20)).y()) < 1e-4);
        return;
    }
    case QMetaType::QPolygonF:
        written = ZuQtConvert::polygonFToString(value.value<QPolygonF>());
        // Wrapped with fromValue() so that back has the same metatype as value, which the
        // comparison of the two variants relies on.
        back = QVariant::fromValue(ZuQtConvert::stringToPolygonF(written));
        break;
    // A new row of a type without a case fails here instead of passing on two empty values.
    default:
        QFAIL("unhandled row");
    }
    QCOMPARE(written, text);
    QCOMPARE(back, value);
}

// Malformed text gives a default value, never an error. The conversions run while the table is
// being built, so the rows hold finished results and fallbacks() only compares them.
void tst_ZuQtConvert::fallbacks_data()
{
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("point 3,4") << QVariant(ZuQtConvert::stringToPointF("3,4")) << QVariant(QPointF(3, 4));
    // A wrong number of parts discards the whole value, good parts included.
    QTest::newRow("point 3,4,5") << QVariant(ZuQtConvert::stringToPointF("3,4,5")) << QVariant(QPointF(0, 0));
    QTest::newRow("point 3;4") << QVariant(ZuQtConvert::stringToPointF("3;4")) << QVariant(QPointF(0, 0));
    // With the right number of parts, a part that is no number becomes 0 and the others are kept.
    QTest::newRow("point 1,x") << QVariant(ZuQtConvert::stringToPointF("1,x")) << QVariant(QPointF(1, 0));
    QTest::newRow("point with blanks") << QVariant(ZuQtConvert::stringToPointF(" 1 , 2 ")) << QVariant(QPointF(1, 2));
    // The fallback for a size is the default QSizeF, which is (-1, -1) and invalid, and not an
    // empty 0 by 0.
    QTest::newRow("size one part") << QVariant(ZuQtConvert::stringToSizeF("5")) << QVariant(QSizeF(-1, -1));
    QTest::newRow("rect three parts") << QVariant(ZuQtConvert::stringToRectF("1,2,3")) << QVariant(QRectF(0, 0, 0, 0));
    // A transform needs all nine numbers; with eight it becomes the identity.
    QTest::newRow("transform eight parts") << QVariant(ZuQtConvert::stringToTransform("1,0,0,0,1,0,5,5"))
                                           << QVariant(QTransform());
    QTest::newRow("brush one part") << QVariant(ZuQtConvert::stringToBrush("#ff000000")) << QVariant(QBrush());
    QTest::newRow("pen four parts") << QVariant(ZuQtConvert::stringToPen("#ff0000,2,1,16")) << QVariant(QPen());
    // The match is case-sensitive, so "True" reads as false.
    QTest::newRow("bool True") << QVariant(ZuQtConvert::stringToBool("True")) << QVariant(false);
    QTest::newRow("colour keyword") << QVariant(ZuQtConvert::stringToColor("red")) << QVariant(QColor(Qt::red));
    QTest::newRow("colour garbage") << QVariant(ZuQtConvert::stringToColor("#12")) << QVariant(QColor());
}

void tst_ZuQtConvert::fallbacks()
{
    QFETCH(QVariant, read);
    QFETCH(QVariant, expected);
    QCOMPARE(read, expected);
    // Callers can tell a failed size from a real one by isValid(), so the fallback has to stay
    // invalid.
    if (read.type() == QVariant::SizeF)
        QVERIFY(!read.toSizeF().isValid());
}

// A font is stored as family, pixel size, weight and italic flag. Nothing else survives, and a
// size in points is lost.
void tst_ZuQtConvert::fontForms()
{
    QFont font("DejaVu Sans");
    font.setPixelSize(17);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    const QString text = ZuQtConvert::fontToString(font);
    // Bold is written as 75, its numeric value in Qt 5.
    QCOMPARE(text, QString("DejaVu Sans,17,75,true"));
    const QFont back = ZuQtConvert::stringToFont(text);
    QCOMPARE(back.family(), QString("DejaVu Sans"));
    QCOMPARE(back.pixelSize(), 17);
    QCOMPARE(back.weight(), int(QFont::Bold));
    QCOMPARE(back.style(), QFont::StyleItalic);

    QFont pointSized("DejaVu Sans", 12);
    const QString pointText = ZuQtConvert::fontToString(pointSized);
    // A font set in points has pixel size -1, and that is what gets written. Reading it back then
    // leaves the default point size, not 12.
    QCOMPARE(pointText.section(',', 1, 1), QString("-1"));
    QCOMPARE(ZuQtConvert::stringToFont(pointText).pointSizeF(), QFont().pointSizeF());

    // The comma in the family adds a fifth part to the text, so it no longer parses and the
    // default font comes back.
    QFont comma("Family, with comma");
    QCOMPARE(ZuQtConvert::stringToFont(ZuQtConvert::fontToString(comma)), QFont());
}

// Unlike colours and brushes, a pen is written without alpha: (10, 20, 30, 40) becomes #0a141e and
// returns fully opaque.
void tst_ZuQtConvert::penLosesAlpha()
{
    QPen pen(QColor(10, 20, 30, 40));
    const QString text = ZuQtConvert::penToString(pen);
    QCOMPARE(text.section(',', 0, 0), QString("#0a141e"));
    QCOMPARE(ZuQtConvert::stringToPen(text).color(), QColor(10, 20, 30, 255));
    QCOMPARE(ZuQtConvert::stringToPen(text).brush().style(), Qt::SolidPattern);
}

// The nine numbers go row by row from m11 to m33, so a translation sits in the seventh and eighth
// place.
void tst_ZuQtConvert::transformTexts()
{
    QCOMPARE(ZuQtConvert::transformToString(QTransform()), QString("1,0,0,0,1,0,0,0,1"));
    QCOMPARE(ZuQtConvert::transformToString(QTransform::fromTranslate(12.5, -3)), QString("1,0,0,0,1,0,12.5,-3,1"));
    QCOMPARE(ZuQtConvert::stringToTransform("1,0,0,0,1,0,12.5,-3,1"), QTransform::fromTranslate(12.5, -3));
}

// Points are separated by blanks and coordinates by commas. Points that cannot be read are skipped
// with a warning, and the others are kept.
void tst_ZuQtConvert::polygons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("two points") << "1,2 3,4" << QPolygonF(QVector<QPointF> { QPointF(1, 2), QPointF(3, 4) }) << QStringList();
    // Four parts are taken as two numbers with decimal commas: 1,5 and 2,25 become (1.5, 2.25).
    QTest::newRow("decimal commas") << "1,5,2,25" << QPolygonF(QVector<QPointF> { QPointF(1.5, 2.25) }) << QStringList();
    // The empty piece between two blanks is passed over without a warning.
    QTest::newRow("two blanks") << "1,2  3,4" << QPolygonF(QVector<QPointF> { QPointF(1, 2), QPointF(3, 4) }) << QStringList();
    QTest::newRow("three parts") << "1,2,3" << QPolygonF()
                                 << QStringList { "cannot make sense of a 'point' value (\"1\", \"2\", \"3\")" };
    // Only the lone 7 is dropped, and the warning quotes the parts it was split into.
    QTest::newRow("bad among good") << "1,2 7 3,4" << QPolygonF(QVector<QPointF> { QPointF(1, 2), QPointF(3, 4) })
                                    << QStringList { "cannot make sense of a 'point' value (\"7\")" };
    QTest::newRow("empty") << "" << QPolygonF() << QStringList();
}

void tst_ZuQtConvert::polygons()
{
    QFETCH(QString, text);
    QFETCH(QPolygonF, points);
    QFETCH(QStringList, warnings);
    QPolygonF read;
    QStringList written;
    {
        // The capture lives in this block only, so it is gone before the comparisons below report
        // anything. Its lines have to be fetched before the block ends.
        testsupport::MessageCapture log;
        read = ZuQtConvert::stringToPolygonF(text);
        written = log.lines(QtWarningMsg);
    }
    QCOMPARE(read, points);
    QCOMPARE(written, warnings);
}

// Encoding is not fully reversible. The angle brackets are escaped and restored, but the newline
// is dropped for good, while the carriage return and an existing &amp; pass through unchanged both
// ways.
void tst_ZuQtConvert::encoding()
{
    const QString text = "a<b>\nc\r&amp;";
    const QString encoded = ZuQtConvert::stringEncode(text);
    QCOMPARE(encoded, QString("a&lt;b&gt;c\r&amp;"));
    QCOMPARE(ZuQtConvert::stringDecode(encoded), QString("a<b>c\r&amp;"));
}

// The two writers accept different types: unsigned int and the integer rectangle, size and point
// can become a child element but not an attribute. Types that neither accepts have an empty text,
// which is not compared.
void tst_ZuQtConvert::variantWriters_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("asChild");
    QTest::addColumn<bool>("asAttribute");
    QTest::addColumn<QString>("text");
    QTest::newRow("bool") << QVariant(false) << true << true << "false";
    QTest::newRow("int") << QVariant(-7) << true << true << "-7";
    QTest::newRow("unsigned int") << QVariant(7u) << true << false << "7";
    QTest::newRow("64-bit") << QVariant(Q_INT64_C(-9000000000)) << true << true << "-9000000000";
    // Refused by both writers, although the signed 64-bit value in the row before is accepted.
    QTest::newRow("unsigned 64-bit") << QVariant(Q_UINT64_C(9000000000)) << false << false << "";
    QTest::newRow("double") << QVariant(1.0 / 3) << true << true << "0.333333";
    // The value goes in raw, because the DOM does its own escaping when it is saved as text;
    // escaping it here would do so twice.
    QTest::newRow("string unescaped") << QVariant(QString("a<b")) << true << true << "a<b";
    QTest::newRow("integer rect") << QVariant(QRect(1, 2, 3, 4)) << true << false << "1,2,3,4";
    QTest::newRow("rect") << QVariant(QRectF(1, 2, 3, 4.5)) << true << true << "1,2,3,4.5";
    QTest::newRow("integer size") << QVariant(QSize(3, 4)) << true << false << "3,4";
    QTest::newRow("integer point") << QVariant(QPoint(3, 4)) << true << false << "3,4";
    QTest::newRow("point") << QVariant(QPointF(3, 4.5)) << true << true << "3,4.5";
    QTest::newRow("colour") << QVariant(QColor(1, 2, 3)) << true << true << "#ff010203";
    QTest::newRow("transform") << QVariant(QTransform()) << true << true << "1,0,0,0,1,0,0,0,1";
    QTest::newRow("polygon") << QVariant(QPolygonF(QVector<QPointF> { QPointF(1, 1) })) << true << true << "1,1";
    QTest::newRow("list") << QVariant(QVariantList { 1 }) << false << false << "";
    QTest::newRow("byte array") << QVariant(QByteArray("x")) << false << false << "";
}

// Each writer's return value must agree with what is in the DOM afterwards.
void tst_ZuQtConvert::variantWriters()
{
    QFETCH(QVariant, value);
    QFETCH(bool, asChild);
    QFETCH(bool, asAttribute);
    QFETCH(QString, text);
    QDomDocument doc;
    QDomElement root = doc.createElement("r");
    doc.appendChild(root);
    QCOMPARE(ZuQtConvert::insertDomVariant(&doc, &root, "v", value), asChild);
    // A refused value must leave nothing behind, not even an empty element.
    QCOMPARE(root.childNodes().count(), asChild ? 1 : 0);
    if (asChild)
        QCOMPARE(ZuQtConvert::readDomString(&root, "v"), text);
    QCOMPARE(ZuQtConvert::setAttributeDomVariant(&root, "a", value), asAttribute);
    QCOMPARE(root.hasAttribute("a"), asAttribute);
    if (asAttribute)
        QCOMPARE(ZuQtConvert::readAttributeDom(&root, "a"), text);
}

// Lookup by name sees direct children only, is case-sensitive and takes the first match, so
// writing the same name twice does not replace the earlier value.
void tst_ZuQtConvert::domReaders()
{
    QDomDocument doc;
    QDomElement root = doc.createElement("root");
    doc.appendChild(root);
    QDomElement wrapper;
    ZuQtConvert::createDomElement(&doc, &root, &wrapper, "wrapper");
    ZuQtConvert::insertDomString(&doc, &wrapper, "deep", "nested");
    ZuQtConvert::insertDomString(&doc, &root, "name", "first");
    ZuQtConvert::insertDomString(&doc, &root, "name", "second");
    QCOMPARE(root.lastChild().toElement().tagName(), QString("name"));
    QCOMPARE(ZuQtConvert::readDomString(&root, "deep"), QString()); // direct children only
    QCOMPARE(ZuQtConvert::readDomString(&root, "name"), QString("first"));
    QCOMPARE(ZuQtConvert::readDomString(&root, "Name"), QString());

    QDomElement out = doc.createElement("untouched");
    // On failure the output element is left as it was, so callers have to check the result before
    // using it.
    QVERIFY(!ZuQtConvert::getChildDomElement(&root, &out, "deep"));
    QCOMPARE(out.tagName(), QString("untouched"));
    QVERIFY(ZuQtConvert::getChildDomElement(&root, &out, "wrapper"));
    // Equal QDomElement objects refer to the same node, so this shows that the element itself is
    // returned and not a copy.
    QCOMPARE(out, wrapper);

    ZuQtConvert::setAttributeDomString(&root, "id", "1");
    // An attribute, unlike a child element, is replaced when it is set again.
    ZuQtConvert::setAttributeDomString(&root, "id", "2");
    QCOMPARE(ZuQtConvert::readAttributeDom(&root, "id"), QString("2"));
    QCOMPARE(ZuQtConvert::readAttributeDom(&root, "missing"), QString());
}

// A path is written in absolute M, L and C commands only, with one blank between commands and none
// at the end.
void tst_ZuQtConvert::pathWriting()
{
    QPainterPath rect;
    rect.addRect(0, 0, 10, 5);
    // addRect() ends with a line back to its start, so closing shows up as a last L and not as a
    // Z.
    QCOMPARE(ZuQtConvert::painterPathToString(rect), QString("M0,0 L10,0 L10,5 L0,5 L0,0"));

    QPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(1, 2, 3, 4, 5, 6);
    // QPainterPath stores a quadratic curve as a cubic, hence the second C in the text. Its first
    // control point is x = (5 + 2 * 7.25) / 3 = 6.5 and y = (6 + 2 * 8) / 3 = 7.33333, which six
    // digits cannot hold exactly; the comparison below therefore allows 1e-4.
    curve.quadTo(7.25, 8, 9, 10);
    const QString text = ZuQtConvert::painterPathToString(curve);
    QVERIFY(text.startsWith("M0,0 C1,2 3,4 5,6 C"));
    QVERIFY(!text.endsWith(' '));
    QVERIFY(sameElements(ZuQtConvert::stringToPainterPath(text), curve, 1e-4));
    QCOMPARE(ZuQtConvert::painterPathToString(QPainterPath()), QString());
}

// Each row pairs a piece of SVG path data with the same path built by hand, so the reader is
// checked on the elements it creates and not on how they look.
void tst_ZuQtConvert::pathReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPainterPath>("expected");

    QPainterPath relative;
    relative.moveTo(10, 10);
    relative.lineTo(15, 10);
    // The current point (15, 10) differs from the start, so closing adds a line back to (10, 10),
    // and z in the text has to give that same third element.
    relative.closeSubpath();
    QTest::newRow("relative with close") << "m10,10 l5,0 z" << relative;

    QPainterPath pairs;
    pairs.moveTo(1, 1);
    pairs.lineTo(2, 2);
    pairs.lineTo(3, 3);
    // After the first pair, further pairs without a letter continue as lines.
    QTest::newRow("pairs after M are lines") << "M1 1 2 2 3,3" << pairs;
    QPainterPath relPairs;
    relPairs.moveTo(1, 1);
    relPairs.lineTo(2, 2);
    relPairs.lineTo(3, 3);
    // Each pair counts from the point before it: 1, then 1 + 1 = 2, then 2 + 1 = 3.
    QTest::newRow("pairs after m are relative lines") << "m1 1 1 1 1 1" << relPairs;

    QPainterPath hv;
    hv.moveTo(1, 1);
    hv.lineTo(5, 1);
    hv.lineTo(5, 4);
    hv.lineTo(3, 4);
    hv.lineTo(3, 2);
    // H and V set one coordinate and keep the other, and the small letters add to it: from (5, 4),
    // h-2 gives (3, 4) and v-2 gives (3, 2). There are no separators around the letters.
    QTest::newRow("H V h v") << "M1,1H5V4h-2v-2" << hv;

    QPainterPath smooth;
    smooth.moveTo(0, 0);
    smooth.cubicTo(10, 0, 20, 10, 20, 20);
    smooth.cubicTo(20, 30, 40, 40, 50, 50); // first control reflects (20,10) about (20,20)
    QTest::newRow("S reflects after C") << "M0,0 C10,0 20,10 20,20 S40,40 50,50" << smooth;

    QPainterPath plainS;
    plainS.moveTo(0, 0);
    plainS.lineTo(10, 10);
    plainS.cubicTo(10, 10, 40, 40, 50, 50); // no C before: the current point
    QTest::newRow("S after L uses the current point") << "M0,0 L10,10 S40,40 50,50" << plainS;

    QPainterPath quads;
    quads.moveTo(0, 0);
    quads.quadTo(10, 10, 20, 0);
    // The control point of T is the last one mirrored about the current point: 2 * (20, 0) - (10,
    // 10) = (30, -10).
    quads.quadTo(30, -10, 40, 0);
    QTest::newRow("T reflects after Q") << "M0,0 Q10,10 20,0 T40,0" << quads;
    QPainterPath relT;
    relT.moveTo(0, 0);
    relT.quadTo(10, 10, 20, 0);
    relT.quadTo(30, -10, 40, 0);
    QTest::newRow("relative q and t") << "M0 0q10 10 20 0t20 0" << relT;

    QPainterPath tAfterC;
    tAfterC.moveTo(0, 0);
    tAfterC.cubicTo(1, 1, 2, 2, 3, 3);
    // The curve before is a cubic, so there is no quadratic control point to mirror, and the
    // current point (3, 3) takes its place.
    tAfterC.quadTo(3, 3, 10, 3);
    QTest::newRow("T after C uses the current point") << "M0,0C1,1 2,2 3,3T10,3" << tAfterC;

    QPainterPath numbers;
    numbers.moveTo(0.5, -2);
    numbers.lineTo(100, 0.25);
    // A sign starts a new number without a separator, so .5-2 reads as 0.5 and -2. A leading
    // point, a plus sign and an exponent are valid as well.
    QTest::newRow("number forms") << "M.5-2L1e2,+.25" << numbers;

    QPainterPath stop;
    stop.moveTo(1, 1);
    stop.lineTo(2, 2);
    // An unknown letter ends the reading: what came before is kept, and the valid L4,4 after it is
    // not read.
    QTest::newRow("bad letter stops") << "M1,1 L2,2 X3,3 L4,4" << stop;
    // C needs six numbers and finds two, so it adds nothing, and neither does the final L without
    // numbers.
    QTest::newRow("too few numbers draw nothing") << "M1,1 L2,2 C5,5 L" << stop;
    QTest::newRow("empty") << "" << QPainterPath();

    QPainterPath zeroArc;
    zeroArc.moveTo(0, 0);
    zeroArc.lineTo(10, 10); // the zero-radius arc drew nothing but moved on to (0, 10)
    QTest::newRow("zero radius arc") << "M0,0 A0,5 0 0 1 0,10 l10,0" << ([] {
        QPainterPath p;
        p.moveTo(0, 0);
        p.lineTo(10, 10);
        return p;
    }());
}

void tst_ZuQtConvert::pathReading()
{
    QFETCH(QString, text);
    QFETCH(QPainterPath, expected);
    const QPainterPath read = ZuQtConvert::stringToPainterPath(text);
    // On failure the path that was read is printed as text, which shows at a glance where it
    // departs from the row.
    QVERIFY2(sameElements(read, expected), qPrintable(ZuQtConvert::painterPathToString(read)));
}

// All rows begin with the same two points and must end with just those, whatever follows.
void tst_ZuQtConvert::pathNumbersBeyondTheBoard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::newRow("arc ending beyond 1e77") << "M0,0 L5,5 A1,1 0 0 1 1e78,1e78 L6,6"
                                            << "path text ends at a number beyond the board";
    // 2^24 is 16777216, so 3e7 is past the limit. L6,6 is not read either: the path ends there
    // instead of skipping the one number.
    QTest::newRow("line to beyond 2^24") << "M0,0 L5,5 L3e7,0 L6,6" << "path text ends at a number beyond the board";
    // The end point 9000 is within the limit here; it is the radii that are so tiny against the
    // distance that the arc cannot be computed.
    QTest::newRow("arc radii too small for its end points") << "M0,0 L5,5 A1e-300,1e-300 0 0 1 9000,9000"
                                                            << "arc dropped: its numbers leave no finite sweep";
}

// A number beyond 2^24 ends the path where it stands; an arc whose sweep has no finite value draws nothing.
void tst_ZuQtConvert::pathNumbersBeyondTheBoard()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);
    // Has to be set before the call. It also makes the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    const QPainterPath read = ZuQtConvert::stringToPainterPath(text);
    QPainterPath expected;
    expected.moveTo(0, 0);
    expected.lineTo(5, 5);
    QVERIFY2(sameElements(read, expected), qPrintable(ZuQtConvert::painterPathToString(read)));
}

// Each row gives the number of cubic pieces, one for every quarter turn, and the point halfway
// along the arc. That point tells the four arcs possible between two end points apart.
void tst_ZuQtConvert::arcs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QPointF>("middle");
    // The y axis points down, so sweep flag 1 goes over the top. The chord of 20 is the diameter,
    // the centre is (10, 0), and the middle lies 10 above it.
    QTest::newRow("half turn over the top") << "M0,0 A10,10 0 0 1 20,0" << 2 << QPointF(10, -10);
    QTest::newRow("half turn under") << "M0,0 A10,10 0 0 0 20,0" << 2 << QPointF(10, 10);
    // Radius 1 cannot span a distance of 20, so the radii grow to 10, the smallest that can, and
    // the result equals the first row.
    QTest::newRow("radii scaled up") << "M0,0 A1,1 0 0 1 20,0" << 2 << QPointF(10, -10);
    // The sign of a radius is ignored.
    QTest::newRow("negative radii") << "M0,0 a-10,-10 0 0 1 20,0" << 2 << QPointF(10, -10);
    // The centre is (0, 10), and the middle lies at 45 degrees on the circle, at about (7.07,
    // 2.93).
    QTest::newRow("quarter turn") << "M0,0 A10,10 0 0 1 10,10" << 1 << QPointF(10 / std::sqrt(2.0), 10 - 10 / std::sqrt(2.0));
    // With the large-arc flag the centre becomes (10, 0) and the sweep 270 degrees, which makes
    // three pieces. Its middle is at about (17.07, -7.07).
    QTest::newRow("large arc") << "M0,0 A10,10 0 1 1 10,10" << 3 << QPointF(10 + 10 / std::sqrt(2.0), -10 / std::sqrt(2.0));
    // Turned by 90 degrees, the long radius of 20 stands upright, so the chord of 40 is the full
    // long axis and the middle is one short radius to the side.
    QTest::newRow("rotated ellipse") << "M0,0 A20,10 90 0 1 0,40" << 2 << QPointF(10, 20);
}

void tst_ZuQtConvert::arcs()
{
    QFETCH(QString, text);
    QFETCH(int, segments);
    QFETCH(QPointF, middle);
    const QPainterPath path = ZuQtConvert::stringToPainterPath(text);
    // One move and three elements for each cubic: two pieces make 1 + 3 * 2 = 7.
    QCOMPARE(path.elementCount(), 1 + 3 * segments);
    // In each group of three, the first is the curve element and the other two only carry its
    // remaining points, so the loop steps by 3 from index 1.
    for (int i = 1; i < path.elementCount(); i += 3)
        QCOMPARE(path.elementAt(i).type, QPainterPath::CurveToElement);
    const QPointF last = path.elementAt(path.elementCount() - 1);
    // Halfway by length is also halfway by angle, since each arc in the table is symmetric about
    // its middle. The tolerance of 0.2 below leaves room for the cubic approximation.
    const QPointF mid = path.pointAtPercent(0.5);
    QVERIFY2(QLineF(mid, middle).length() < 0.2, qPrintable(ZuQtConvert::pointFToString(mid)));
    QVERIFY(QLineF(last, path.currentPosition()).length() < 1e-9);
}

// Shapes that fill a large area, so a misread command changes many pixels. Together they use
// absolute and relative commands, smooth curves, arcs and more than one subpath.
void tst_ZuQtConvert::pathAgreesWithQtSvg_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("polygon") << "M20,20 L180,30 L100,180 Z";
    QTest::newRow("relative polyline") << "m20 20 h150 v40 h-100 v100 h-50 z";
    QTest::newRow("cubic and smooth") << "M20,100 C20,20 100,20 100,100 S180,180 180,100 L180,190 L20,190 Z";
    QTest::newRow("quad and smooth") << "M10,100 Q50,10 100,100 T190,100 L190,190 L10,190 z";
    // The first arc ends one unit beside its start, so nearly the whole circle depends on the
    // large-arc flag being read correctly.
    QTest::newRow("arcs") << "M100,20 A80,80 0 1 1 99,20 Z M60,100 a40,20 30 0 0 80,0 z";
    QTest::newRow("arc with small radii") << "M30,100 A10,10 0 0 1 170,100 L100,190 Z";
    QTest::newRow("two subpaths") << "M10 10 L90 10 L90 90 Z m100 0 l80 0 l0 80 z";
}

// Uses Qt's SVG renderer as an independent judge: the same path data is filled in black by both,
// and the two images are compared pixel by pixel.
void tst_ZuQtConvert::pathAgreesWithQtSvg()
{
    QFETCH(QString, data);
    // Width, height and view box are all 200, so one path unit is one pixel and no scaling comes
    // between the two images.
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200' viewBox='0 0 200 200'>"
                           "<path fill='black' fill-rule='evenodd' stroke='none' d='"
        + data.toUtf8() + "'/></svg>";
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QImage theirs = blank();
    {
        // The inner block ends the painter before the pixels of the image are read.
        QPainter painter(&theirs);
        renderer.render(&painter);
    }
    QImage ours = blank();
    {
        QPainter painter(&ours);
        // Gives the edges soft grey steps, so that a slight shift at a border remains a small
        // difference.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path = ZuQtConvert::stringToPainterPath(data);
        // Must match the fill-rule in the SVG text, or overlapping subpaths would be filled
        // differently.
        path.setFillRule(Qt::OddEvenFill);
        painter.fillPath(path, Qt::black);
    }
    int dark = 0;
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const int a = qGray(theirs.pixel(x, y));
            const int b = qGray(ours.pixel(x, y));
            // Counts the pixels Qt SVG draws dark, as a measure of the size of the shape.
            dark += a < 128;
            // A pixel counts as different only when the grey values are more than 96 apart, which
            // leaves out small differences in smoothing.
            differing += qAbs(a - b) > 96;
        }
    }
    // Without a minimum size, two blank images would agree perfectly and the test would prove
    // nothing. The check below then allows less than one percent of the dark area to differ: for
    // 20000 dark pixels, at most 199.
    QVERIFY(dark > 500);
    // Edge pixels may round differently; the shapes must not.
    QVERIFY2(differing * 100 < dark, qPrintable(QString("%1 of %2 pixels differ").arg(differing).arg(dark)));
}

// Supplies main() and an application object, which the font tests need.
QTEST_MAIN(tst_ZuQtConvert)
#include "tst_zuqtconvert.moc"
