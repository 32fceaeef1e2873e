/*
 * Turns Qt values into short text and back, and stores such text in XML elements and attributes.
 * Writers of values with several fields join them with commas; the matching readers split at the
 * commas and return a default value when the number of fields is wrong. variantToText picks the
 * writer from a variant's type, and insertDomVariant and setAttributeDomVariant change the tree
 * only after it has succeeded. Nothing is kept between calls.
 */
#include "zuqtconvert.h"
#include "private/zusvgpathreader_p.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

namespace {

// Six significant digits, not six decimals: 0.1 stays "0.1", 123456.789 becomes "123457" and
// 1234567 becomes "1.23457e+06". Reading back therefore gives a rounded value for longer numbers.
QString num(double value)
{
    // QString::number never uses the process locale.
    return QString::number(value, 'g', 6);
}

double toReal(const QString &text)
{
    return text.toDouble(); // C locale; text that is no number gives 0
}

// Empty fields are kept so that the callers' field counts hold: "1,,3" gives three parts, the
// middle one reading as 0. Empty text gives one empty part, not none.
QStringList parts(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// Text of a variant by type; attributes accept fewer types than child elements.
bool variantToText(const QVariant &value, bool forAttribute, QString *text)
{
    // On false, *text is left as it was. The integer forms of rectangle, size and point are
    // widened to their floating-point forms, so they share one text format and also the rounding
    // in num.
    switch (static_cast<int>(value.type())) {
    case QMetaType::Bool:
        *text = ZuQtConvert::boolToString(value.toBool());
        return true;
    case QMetaType::Int:
        *text = QString::number(value.toInt());
        return true;
    case QMetaType::UInt:
        // Refused for attributes, as are QRect, QSize and QPoint below; their floating-point forms
        // are accepted in both places.
        if (forAttribute)
            return false;
        *text = QString::number(value.toUInt());
        return true;
    case QMetaType::LongLong:
        *text = QString::number(value.toLongLong());
        return true;
    case QMetaType::Double:
        *text = num(value.toDouble());
        return true;
    case QMetaType::QString:
        *text = value.toString();
        return true;
    case QMetaType::QRect:
        if (forAttribute)
            return false;
        *text = ZuQtConvert::rectFToString(QRectF(value.toRect()));
        return true;
    case QMetaType::QRectF:
        *text = ZuQtConvert::rectFToString(value.toRectF());
        return true;
    case QMetaType::QSize:
        if (forAttribute)
            return false;
        *text = ZuQtConvert::sizeFToString(QSizeF(value.toSize()));
        return true;
    case QMetaType::QSizeF:
        *text = ZuQtConvert::sizeFToString(value.toSizeF());
        return true;
    case QMetaType::QPoint:
        if (forAttribute)
            return false;
        *text = ZuQtConvert::pointFToString(QPointF(value.toPoint()));
        return true;
    case QMetaType::QPointF:
        *text = ZuQtConvert::pointFToString(value.toPointF());
        return true;
    case QMetaType::QFont:
        *text = ZuQtConvert::fontToString(value.value<QFont>());
        return true;
    case QMetaType::QBrush:
        *text = ZuQtConvert::brushToString(value.value<QBrush>());
        return true;
    case QMetaType::QColor:
        *text = ZuQtConvert::colorToString(value.value<QColor>());
        return true;
    case QMetaType::QPen:
        *text = ZuQtConvert::penToString(value.value<QPen>());
        return true;
    case QMetaType::QTransform:
        *text = ZuQtConvert::transformToString(value.value<QTransform>());
        return true;
    case QMetaType::QPolygonF:
        *text = ZuQtConvert::polygonFToString(value.value<QPolygonF>());
        return true;
    default:
        return false;
    }
}

} // namespace

QString ZuQtConvert::boolToString(const bool &value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool ZuQtConvert::stringToBool(const QString &text)
{
    // An exact, case-sensitive match: "True" and "1" both read as false.
    return text == QLatin1String("true");
}

QString ZuQtConvert::colorToString(const QColor &color)
{
    // Written as #AARRGGBB with alpha first, the order QColor's own parser expects:
    // half-transparent red is "#80ff0000".
    return color.name(QColor::HexArgb);
}

QColor ZuQtConvert::stringToColor(const QString &text)
{
    // Text that names no colour gives an invalid QColor; test it with isValid().
    return QColor(text);
}

QString ZuQtConvert::brushToString(const QBrush &brush)
{
    // Only colour and pattern number are stored, so solid red is "#ffff0000,1". A gradient or
    // texture image has no place in this form.
    return QStringLiteral("%1,%2").arg(colorToString(brush.color())).arg(int(brush.style()));
}

QBrush ZuQtConvert::stringToBrush(const QString &text)
{
    const QStringList p = parts(text);
    // The default brush paints nothing.
    if (p.size() != 2)
        return QBrush();
    return QBrush(stringToColor(p.at(0)), Qt::BrushStyle(p.at(1).toInt()));
}

QString ZuQtConvert::fontToString(const QFont &font)
{
    // The last field is true for italic and oblique alike, and stringToFont reads both back as
    // italic.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(font.weight())
        .arg(boolToString(font.style() != QFont::StyleNormal));
}

QFont ZuQtConvert::stringToFont(const QString &text)
{
    const QStringList p = parts(text);
    QFont font;
    if (p.size() != 4)
        return font;
    font.setFamily(p.at(0));
    const int pixelSize = p.at(1).toInt();
    if (pixelSize > 0) // a point-sized font was written with -1: keep the default size
        font.setPixelSize(pixelSize);
    font.setWeight(p.at(2).toInt());
    font.setStyle(p.at(3) == QLatin1String("true") ? QFont::StyleItalic : QFont::StyleNormal);
    return font;
}

QString ZuQtConvert::penToString(const QPen &pen)
{
    // HexRgb leaves out alpha, unlike colorToString. The default cap and join of a solid black pen
    // of width 2 give "#000000,2,1,16,64". Dash pattern and dash offset are not part of the text.
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(pen.color().name(QColor::HexRgb))
        .arg(num(pen.widthF()))
        .arg(int(pen.style()))
        .arg(int(pen.capStyle()))
        .arg(int(pen.joinStyle()));
}

QPen ZuQtConvert::stringToPen(const QString &text)
{
    const QStringList p = parts(text);
    // The default pen is a solid black line of width 1, so bad text still gives a visible pen.
    if (p.size() != 5)
        return QPen();
    return QPen(QBrush(stringToColor(p.at(0)), Qt::SolidPattern), toReal(p.at(1)), Qt::PenStyle(p.at(2).toInt()),
                Qt::PenCapStyle(p.at(3).toInt()), Qt::PenJoinStyle(p.at(4).toInt()));
}

QString ZuQtConvert::pointFToString(const QPointF &point)
{
    return QStringLiteral("%1,%2").arg(num(point.x()), num(point.y()));
}

QPointF ZuQtConvert::stringToPointF(const QString &text)
{
    const QStringList p = parts(text);
    if (p.size() != 2)
        return QPointF(0, 0);
    return QPointF(toReal(p.at(0)), toReal(p.at(1)));
}

QString ZuQtConvert::rectFToString(const QRectF &rect)
{
    // Position and size, not two corners.
    return QStringLiteral("%1,%2,%3,%4").arg(num(rect.x()), num(rect.y()), num(rect.width()), num(rect.height()));
}

QRectF ZuQtConvert::stringToRectF(const QString &text)
{
    const QStringList p = parts(text);
    if (p.size() != 4)
        return QRectF(0, 0, 0, 0);
    return QRectF(toReal(p.at(0)), toReal(p.at(1)), toReal(p.at(2)), toReal(p.at(3)));
}

QString ZuQtConvert::sizeFToString(const QSizeF &size)
{
    return QStringLiteral("%1,%2").arg(num(size.width()), num(size.height()));
}

QSizeF ZuQtConvert::stringToSizeF(const QString &text)
{
    const QStringList p = parts(text);
    // An invalid size, so a caller can tell bad text from a real 0x0 with isValid(). The (0,0)
    // that stringToPointF falls back to cannot be told apart that way.
    if (p.size() != 2)
        return QSizeF(-1, -1);
    return QSizeF(toReal(p.at(0)), toReal(p.at(1)));
}

QString ZuQtConvert::transformToString(const QTransform &t)
{
    // Row by row, which puts the translation in the seventh and eighth fields: moving by (10, 20)
    // gives "1,0,0,0,1,0,10,20,1". stringToTransform relies on the same order.
    const double m[9] = { t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33() };
    QStringList out;
    for (double v : m)
        out << num(v);
    return out.join(QLatin1Char(','));
}

QTransform ZuQtConvert::stringToTransform(const QString &text)
{
    const QStringList p = parts(text);
    // The default transform is the identity, so bad text leaves geometry where it is.
    if (p.size() != 9)
        return QTransform();
    double m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = toReal(p.at(i));
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

QString ZuQtConvert::polygonFToString(const QPolygonF &polygon)
{
    QStringList out;
    out.reserve(polygon.size());
    for (const QPointF &point : polygon)
        out << pointFToString(point);
    return out.join(QLatin1Char(' '));
}

QPolygonF ZuQtConvert::stringToPolygonF(const QString &text)
{
    QPolygonF polygon;
    const QStringList points = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (const QString &pointText : points) {
        // Doubled, leading or trailing spaces give empty parts, and so does empty text, which ends
        // as an empty polygon without a warning.
        if (pointText.isEmpty())
            continue;
        const QStringList p = parts(pointText);
        if (p.size() == 2) {
            // Coordinates are read in single precision here, unlike in stringToPointF.
            polygon << QPointF(p.at(0).toFloat(), p.at(1).toFloat());
        } else if (p.size() == 4) {
            // A decimal comma splits each coordinate in two.
            const QString x = p.at(0) + QLatin1Char('.') + p.at(1);
            // "1,5,2,25" thus reads as the point (1.5, 2.25).
            const QString y = p.at(2) + QLatin1Char('.') + p.at(3);
            polygon << QPointF(x.toFloat(), y.toFloat());
        } else {
            // Only this point is left out and reading goes on, so the polygon can have fewer
            // points than the text.
            qWarning() << "cannot make sense of a 'point' value" << p;
        }
    }
    return polygon;
}

QString ZuQtConvert::painterPathToString(const QPainterPath &path)
{
    // QPainterPath stores a cubic curve as one CurveToElement and two CurveToDataElements, so the
    // three points share one C: a curve from the origin reads "M0,0 C1,2 3,4 5,6". No close
    // command is written; a closed subpath shows up as its line back to the start. The fill rule
    // is not stored.
    QStringList out;
    bool afterCurve = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString xy = QStringLiteral("%1,%2").arg(num(e.x), num(e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out << QLatin1Char('M') + xy;
            afterCurve = false;
            break;
        case QPainterPath::LineToElement:
            out << QLatin1Char('L') + xy;
            afterCurve = false;
            break;
        case QPainterPath::CurveToElement:
            out << QLatin1Char('C') + xy;
            afterCurve = true;
            break;
        case QPainterPath::CurveToDataElement:
            // The flag stays set after the first data point, because the second one belongs to the
            // same curve.
            if (afterCurve)
                out << xy;
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

QPainterPath ZuQtConvert::stringToPainterPath(const QString &text)
{
    return ZuSvgPathReader::read(text);
}

QString ZuQtConvert::stringEncode(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("<"), QLatin1String("&lt;"));
    out.replace(QLatin1String(">"), QLatin1String("&gt;"));
    // Line feeds are removed without a space in their place, so the words on both sides join, and
    // stringDecode cannot bring them back.
    out.remove(QLatin1Char('\n'));
    return out;
}

QString ZuQtConvert::stringDecode(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return out;
}

void ZuQtConvert::createDomElement(QDomDocument *document, QDomElement *parent, QDomElement *out,
                                   const QString &name)
{
    *out = document->createElement(name);
    // QDomElement is a handle to a shared node, so what the caller later does through *out changes
    // the element in the tree.
    parent->appendChild(*out);
}

void ZuQtConvert::insertDomString(QDomDocument *document, QDomElement *parent, const QString &name,
                                  const QString &text)
{
    QDomElement child = document->createElement(name);
    // As a text node the content needs no escaping by the caller; QDom escapes it when the
    // document is saved.
    child.appendChild(document->createTextNode(text));
    parent->appendChild(child);
}

bool ZuQtConvert::insertDomVariant(QDomDocument *document, QDomElement *parent, const QString &name,
                                   const QVariant &value)
{
    QString text;
    // Converted before any element is made, so a refused type leaves no empty child behind.
    if (!variantToText(value, false, &text))
        return false;
    insertDomString(document, parent, name, text);
    return true;
}

void ZuQtConvert::setAttributeDomString(QDomElement *element, const QString &name, const QString &value)
{
    // An attribute that already has this name is overwritten, whereas insertDomString adds another
    // child each time.
    element->setAttribute(name, value);
}

bool ZuQtConvert::setAttributeDomVariant(QDomElement *element, const QString &name, const QVariant &value)
{
    QString text;
    // The stricter attribute rules apply, so a QRect that insertDomVariant accepts gives false
    // here.
    if (!variantToText(value, true, &text))
        return false;
    element->setAttribute(name, text);
    return true;
}

QString ZuQtConvert::readDomString(QDomElement *element, const QString &name)
{
    QDomElement child;
    // A missing child and one without text both read as empty; getChildDomElement tells them
    // apart. text() also includes the text of nested elements.
    if (!getChildDomElement(element, &child, name))
        return QString();
    return child.text();
}

bool ZuQtConvert::getChildDomElement(QDomElement *element, QDomElement *out, const QString &name)
{
    // firstChildElement looks at direct children only, in document order.
    const QDomElement child = element->firstChildElement(name);
    // *out keeps its former value when there is no match, so check the result before using it.
    // With several children of that name, the first one is taken.
    if (child.isNull())
        return false;
    *out = child;
    return true;
}

QString ZuQtConvert::readAttributeDom(QDomElement *element, const QString &name)
{
    // A missing attribute reads as the empty string, the same as one that is present but empty.
    return element->attribute(name);
}
