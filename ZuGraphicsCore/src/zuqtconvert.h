#pragma once
#include "zugraphicscore_global.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <functional>

class QDomDocument;
class QDomElement;

// Text forms of Qt values as board files and records store them. Numbers are written with %g,
// precision 6, in the C locale whatever the process locale is; readers never fail and fall back to
// the documented default value instead. All operations are static and thread-safe.
class ZUGRAPHICSCORE_EXPORT ZuQtConvert
{
public:
    static QString boolToString(const bool &value);
    static bool stringToBool(const QString &text);
    static QString colorToString(const QColor &color);
    static QColor stringToColor(const QString &text);
    static QString brushToString(const QBrush &brush);
    static QBrush stringToBrush(const QString &text);
    static QString fontToString(const QFont &font);
    static QFont stringToFont(const QString &text);
    static QString penToString(const QPen &pen);
    static QPen stringToPen(const QString &text);
    static QString pointFToString(const QPointF &point);
    static QPointF stringToPointF(const QString &text);
    static QString rectFToString(const QRectF &rect);
    static QRectF stringToRectF(const QString &text);
    static QString sizeFToString(const QSizeF &size);
    static QSizeF stringToSizeF(const QString &text);
    static QString transformToString(const QTransform &transform);
    static QTransform stringToTransform(const QString &text);
    static QString polygonFToString(const QPolygonF &polygon);
    static QPolygonF stringToPolygonF(const QString &text);
    static QString painterPathToString(const QPainterPath &path);
    // Reads SVG 1.1 path data; reading stops at the first letter that is no path command.
    static QPainterPath stringToPainterPath(const QString &text);

    // "<" and ">" become entities and line feeds are dropped; "&" is left alone.
    static QString stringEncode(const QString &text);
    static QString stringDecode(const QString &text);

    static void createDomElement(QDomDocument *document, QDomElement *parent, QDomElement *out,
                                 const QString &name);
    static void insertDomString(QDomDocument *document, QDomElement *parent, const QString &name,
                                const QString &text);
    // Returns false and writes nothing for a variant type without a text form.
    static bool insertDomVariant(QDomDocument *document, QDomElement *parent, const QString &name,
                                 const QVariant &value);
    static void setAttributeDomString(QDomElement *element, const QString &name, const QString &value);
    static bool setAttributeDomVariant(QDomElement *element, const QString &name, const QVariant &value);
    // Direct children only; the empty string when there is no such child.
    static QString readDomString(QDomElement *element, const QString &name);
    static bool getChildDomElement(QDomElement *element, QDomElement *out, const QString &name);
    static QString readAttributeDom(QDomElement *element, const QString &name);

    // Runs work on a private one-thread pool while the calling thread keeps processing its events,
    // and returns once work has returned. Calls run one at a time in the order they were made.
    // work must not throw and must not touch the caller's widgets.
    static void commitQtMainFunc(const std::function<void()> &work);

private:
    ZuQtConvert() = delete;
};
