/*
 * Turns SVG path text into a QPainterPath in one pass from left to right. The reader takes a
 * command letter, lets PathScanner collect its numbers, checks their range and hands each full set
 * to apply, which draws it. PathState carries the current point, the subpath start and the last
 * control point from one command to the next, since relative, smooth and closing commands depend
 * on them. Arcs are rewritten as cubic curves. Malformed text raises no error: whatever was drawn
 * before it is kept.
 */
#include "zusvgpathreader_p.h"

#include "zunumber.h"

#include <QDebug>
#include <QtMath>
#include <QVector>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The scanned text is plain ASCII; from_chars never looks at the process locale.
double toDouble(const QChar *text, int length)
{
    char buffer[64];
    // Text that would not fit the buffer takes the slower QString route, which also ignores the
    // process locale.
    if (length >= int(sizeof buffer))
        return QString(text, length).toDouble();
    int n = 0;
    for (int i = 0; i < length; ++i) {
        // Only a plus at index 0 is dropped. The one in "1e+5" is part of the exponent, which
        // from_chars accepts.
        if (text[i].unicode() != '+' || i != 0) // from_chars takes no leading plus
            buffer[n++] = char(text[i].unicode());
    }
    // from_chars leaves the variable untouched when a number does not fit a double, so the initial
    // 0 is then the result.
    double value = 0;
    std::from_chars(buffer, buffer + n, value);
    return value;
}

class PathScanner
{
public:
    explicit PathScanner(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this yields a null QChar, which matches no digit, sign or comma, so callers can
    // compare the result without a bounds check.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void advance() { ++m_pos; }

    void skipSpaces()
    {
        while (!atEnd() && isSpace(m_text.at(m_pos)))
            ++m_pos;
    }

    // Whitespace with at most one comma between two numbers.
    void skipSeparator()
    {
        skipSpaces();
        if (peek() == QLatin1Char(',')) {
            ++m_pos;
            skipSpaces();
        }
    }

    // Looks one character past a sign, so a lone "-" is not taken for a number. A lone "." does
    // pass; readNumber then refuses it for want of a digit, and the reader stops at it as an
    // unknown command.
    bool numberAhead() const
    {
        const QChar c = peek();
        if ((c.unicode() >= '0' && c.unicode() <= '9') || c == QLatin1Char('.'))
            return true;
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            const QChar n = m_pos + 1 < m_text.size() ? m_text.at(m_pos + 1) : QChar();
            return (n.unicode() >= '0' && n.unicode() <= '9') || n == QLatin1Char('.');
        }
        return false;
    }

    // sign? digits* ('.' digits*)? ([eE] sign? digits)?, with at least one digit in the mantissa.
    bool readNumber(double *value)
    {
        // A number ends where its grammar ends, not at a separator: "10-5" reads as 10 and -5, and
        // "1.5.5" as 1.5 and .5. The position moves only on success.
        const int size = m_text.size();
        const QChar *text = m_text.constData();
        auto digitAt = [text, size](int i) { return i < size && text[i].unicode() >= '0' && text[i].unicode() <= '9'; };
        auto charAt = [text, size](int i) { return i < size ? text[i].unicode() : 0; };
        const int start = m_pos;
        int p = m_pos;
        if (charAt(p) == '+' || charAt(p) == '-')
            ++p;
        int digits = 0;
        while (digitAt(p)) {
            ++p;
            ++digits;
        }
        if (charAt(p) == '.') {
            ++p;
            while (digitAt(p)) {
                ++p;
                ++digits;
            }
        }
        if (digits == 0)
            return false;
        if (charAt(p) == 'e' || charAt(p) == 'E') {
            int e = p + 1;
            if (charAt(e) == '+' || charAt(e) == '-')
                ++e;
            // The "e" belongs to the number only if a digit follows, after an optional sign.
            // Otherwise it stays unread: "2e" gives 2 and leaves the "e" for the caller.
            if (digitAt(e)) {
                while (digitAt(e))
                    ++e;
                p = e;
            }
        }
        *value = toDouble(text + start, p - start);
        m_pos = p;
        return true;
    }

private:
    static bool isSpace(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
            || c == QLatin1Char('\f');
    }

    // A reference, not a copy: the string must outlive the scanner.
    const QString &m_text;
    int m_pos = 0;
};

int argumentCount(char command)
{
    switch (command) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'S': case 'Q': return 4;
    case 'C': return 6;
    case 'A': return 7;
    case 'Z': return 0;
    default: return -1;
    }
}

enum class Family { None, Cubic, Quad };

struct PathState
{
    QPainterPath path;
    QPointF current;
    QPointF subpathStart;
    QPointF lastControl;
    Family family = Family::None;
};

// Mirrors the last control point through the current point, so a smooth curve leaves in the
// direction in which the previous one arrived. With the current point at (10, 10) and the control
// at (8, 6) the result is (12, 14). If the previous command was of another family, the current
// point itself is returned.
QPointF reflected(const PathState &s, Family family)
{
    return s.family == family ? 2 * s.current - s.lastControl : s.current;
}

void apply(PathState &s, char command, bool relative, const double *a)
{
    // A copy, so pt keeps measuring from where the command began even after s.current has been
    // moved. A relative C needs this for its first control point, which is computed last.
    const QPointF base = relative ? s.current : QPointF(0, 0);
    auto pt = [&](int i) { return base + QPointF(a[i], a[i + 1]); };
    Family family = Family::None;
    switch (command) {
    case 'M':
        s.current = s.subpathStart = pt(0);
        s.path.moveTo(s.current);
        break;
    case 'L':
        s.current = pt(0);
        s.path.lineTo(s.current);
        break;
    case 'H':
        s.current.setX(relative ? s.current.x() + a[0] : a[0]);
        s.path.lineTo(s.current);
        break;
    case 'V':
        s.current.setY(relative ? s.current.y() + a[0] : a[0]);
        s.path.lineTo(s.current);
        break;
    case 'C':
        s.lastControl = pt(2);
        s.current = pt(4);
        s.path.cubicTo(pt(0), s.lastControl, s.current);
        family = Family::Cubic;
        break;
    case 'S': {
        // Must be computed before lastControl and current are overwritten, as it depends on the
        // values of the previous command.
        const QPointF first = reflected(s, Family::Cubic);
        s.lastControl = pt(0);
        s.current = pt(2);
        s.path.cubicTo(first, s.lastControl, s.current);
        family = Family::Cubic;
        break;
    }
    case 'Q':
        s.lastControl = pt(0);
        s.current = pt(2);
        s.path.quadTo(s.lastControl, s.current);
        family = Family::Quad;
        break;
    case 'T':
        s.lastControl = reflected(s, Family::Quad);
        s.current = pt(0);
        s.path.quadTo(s.lastControl, s.current);
        family = Family::Quad;
        break;
    case 'A': {
        // Only the end point follows the relative base; radii, rotation and flags are used as
        // written.
        const QPointF to = pt(5);
        ZuSvgPathReader::arcTo(s.path, s.current, a[0], a[1], a[2], a[3] != 0, a[4] != 0, to);
        s.current = to;
        break;
    }
    default:
        break;
    }
    // Stored last, because reflected still needs the previous command's family during the switch.
    // Commands other than curves leave None here, which ends a smooth chain.
    s.family = family;
}

} // namespace

QPainterPath ZuSvgPathReader::read(const QString &text)
{
    PathScanner scan(text);
    PathState s;
    for (;;) {
        scan.skipSpaces();
        if (scan.atEnd())
            break;
        const QChar letter = scan.peek();
        const char upper = letter.toUpper().toLatin1();
        const int count = argumentCount(upper);
        if (count < 0)
            break; // not a command: keep what was built
        scan.advance();
        const bool relative = letter.isLower();
        if (count == 0) {
            s.path.closeSubpath();
            // Closing returns the pen to the start of the subpath, and a following relative
            // command is measured from there.
            s.current = s.subpathStart;
            s.family = Family::None;
            continue;
        }
        char command = upper;
        scan.skipSpaces();
        while (scan.numberAhead()) {
            // Seven places fit the longest command, A.
            double args[7];
            int got = 0;
            while (got < count) {
                if (got > 0)
                    scan.skipSeparator();
                if (!scan.readNumber(&args[got]))
                    break;
                ++got;
            }
            // In "L 10 L 5 5" the lone 10 is read and dropped, and reading goes on at the second
            // L.
            if (got < count)
                break; // too few numbers: consumed, nothing drawn
            if (!std::all_of(args, args + count, [](double v) { return ZuNumber::inRange(v); })) {
                qWarning() << "path text ends at a number beyond the board";
                return s.path;
            }
            // Reached only with a complete set of numbers in range, so apply can index args
            // without checks.
            apply(s, command, relative, args);
            // "M 0 0 10 0 10 10" becomes one move and two lines. The relative flag stays as it
            // was, so the pairs after an "m" are relative lines.
            if (command == 'M')
                command = 'L'; // further pairs after a move are lines
            scan.skipSeparator();
        }
    }
    return s.path;
}

// Finds the ellipse's centre and angles from its two end points, then appends cubics. The curves
// start at the path's own current position, so that must equal from. For example, from (1, 0) to
// (0, 1) with both radii 1, no rotation, a small arc and sweep set, the centre comes out as (0,
// 0), theta1 as 0 and the sweep as a quarter turn, drawn as one segment.
void ZuSvgPathReader::arcTo(QPainterPath &path, const QPointF &from, double rx, double ry, double xAxisRotationDeg,
                            bool largeArc, bool sweep, const QPointF &to)
{
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0 || from == to)
        return;
    const double phi = qDegreesToRadians(xAxisRotationDeg);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx2 = (from.x() - to.x()) / 2;
    const double dy2 = (from.y() - to.y()) / 2;
    const double x1p = cosPhi * dx2 + sinPhi * dy2;
    const double y1p = -sinPhi * dx2 + cosPhi * dy2;

    // Radii too small for the end points are scaled up until the arc just fits.
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // From (0, 0) to (4, 0) with radii of 1, lambda is 4, so both radii double to 2 and the centre
    // falls midway.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
    double radicand = denominator > 0 ? (rx2 * ry2 - denominator) / denominator : 0;
    // Rounding can push the value just below zero when the arc barely fits, and the square root
    // would then be NaN.
    if (radicand < 0)
        radicand = 0;
    // Two ellipses of this size pass through both points; the two flags together choose the
    // centre.
    const double coef = (largeArc == sweep ? -1 : 1) * std::sqrt(radicand);
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y() + to.y()) / 2;

    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    // atan2 gives the signed angle between the two radii, at most half a turn either way. The
    // correction below adds or removes a full turn when its sign disagrees with the sweep flag, so
    // -90 degrees becomes 270.
    double sweepAngle = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && sweepAngle > 0)
        sweepAngle -= 2 * M_PI;
    else if (sweep && sweepAngle < 0)
        sweepAngle += 2 * M_PI;

    // Radii or end points far apart in scale leave no number here (inf / inf): nothing is drawn.
    int segments = 0;
    // The extra 0.001 keeps a quarter turn that rounding made slightly too large from being split
    // in two. A full turn divided by this step is about 3.997, so four segments cover it.
    if (!ZuNumber::toInt(std::ceil(std::fabs(sweepAngle) / (M_PI / 2 + 0.001)), &segments, 4) || !std::isfinite(theta1)
        || !std::isfinite(cx) || !std::isfinite(cy)) {
        qWarning() << "arc dropped: its numbers leave no finite sweep";
        return;
    }
    segments = std::max(1, segments);
    const double delta = sweepAngle / segments;
    // Handle length for a cubic that follows a unit circle over delta, about 0.552 for a quarter
    // turn. It takes the sign of delta, so both directions share the same formulas.
    const double t = 4.0 / 3.0 * std::tan(delta / 4);
    auto map = [&](double x, double y) {
        return QPointF(cx + rx * cosPhi * x - ry * sinPhi * y, cy + rx * sinPhi * x + ry * cosPhi * y);
    };
    for (int i = 0; i < segments; ++i) {
        const double a0 = theta1 + i * delta;
        const double a1 = a0 + delta;
        const QPointF c1 = map(std::cos(a0) - t * std::sin(a0), std::sin(a0) + t * std::cos(a0));
        const QPointF c2 = map(std::cos(a1) + t * std::sin(a1), std::sin(a1) - t * std::cos(a1));
        // The last segment ends exactly on the requested point instead of a rounded one, so later
        // commands join without a gap.
        const QPointF end = i + 1 == segments ? to : map(std::cos(a1), std::sin(a1));
        path.cubicTo(c1, c2, end);
    }
}
