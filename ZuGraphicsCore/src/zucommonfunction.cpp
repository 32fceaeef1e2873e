/*
 * Converts between JSON text and Qt's JSON or variant types and fits a box into a rectangle. The
 * readers share one local parse step, so bad input is logged in one place and then turns into an
 * empty result.
 */
#include "zucommonfunction.h"
#include "zujson.h"

#include <QDebug>
#include <QJsonDocument>

namespace {

QJsonDocument parse(const QString &text)
{
    const QJsonDocument document = ZuJson::parse(text.toUtf8(), nullptr, ZuJson::kBoardData);
    if (document.isNull())
        qDebug() << "===> please check the string " << text;
    return document;
}

} // namespace

ZuCommonFunction::ZuCommonFunction(QObject *parent) : QObject(parent) {}

ZuCommonFunction::~ZuCommonFunction() = default;

QPoint ZuCommonFunction::adjustPoint(const QPoint &point, const QSize &size, const QRect &rect)
{
    // The right and bottom checks come last and win for an oversized box: with x 10, width 120 and
    // a rect from 0 to 100, 130 > 100 moves x to -20. The edge is x + width because QRect::right()
    // is one less.
    QPoint out = point;
    if (out.x() < rect.x())
        out.setX(rect.x());
    if (out.x() + size.width() > rect.x() + rect.width())
        out.setX(rect.x() + rect.width() - size.width());
    if (out.y() < rect.y())
        out.setY(rect.y());
    if (out.y() + size.height() > rect.y() + rect.height())
        out.setY(rect.y() + rect.height() - size.height());
    return out;
}

QJsonObject ZuCommonFunction::getJsonObjectFromString(QString text)
{
    // object() of a null or array document is an empty object, so no separate check is needed.
    return parse(text).object();
}

QJsonArray ZuCommonFunction::getJsonArrayFromString(QString text)
{
    return parse(text).array();
}

QMap<QString, QVariant> ZuCommonFunction::getVariantMapFromString(const QString &text)
{
    return parse(text).object().toVariantMap();
}

QString ZuCommonFunction::getStringFromJsonObject(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString ZuCommonFunction::getStringFromJsonArray(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString ZuCommonFunction::getStringFromVariantMap(const QMap<QString, QVariant> &map)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
}
