#pragma once
#include "zugraphicscore_global.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>

// Stateless JSON and geometry helpers shared by the board libraries.
class ZUGRAPHICSCORE_EXPORT ZuCommonFunction : public QObject
{
    Q_OBJECT
public:
    explicit ZuCommonFunction(QObject *parent = nullptr);
    ~ZuCommonFunction() override;

    // Moves point so that a box of size starting there stays inside rect; a box larger than rect
    // ends left of or above rect's origin.
    static QPoint adjustPoint(const QPoint &point, const QSize &size, const QRect &rect);

    // Empty results on invalid JSON (with a debug message) or when the text holds the other kind.
    static QJsonObject getJsonObjectFromString(QString text);
    static QJsonArray getJsonArrayFromString(QString text);
    static QMap<QString, QVariant> getVariantMapFromString(const QString &text);

    static QString getStringFromJsonObject(const QJsonObject &object); // indented
    static QString getStringFromJsonArray(const QJsonArray &array);    // indented
    static QString getStringFromVariantMap(const QMap<QString, QVariant> &map); // compact
};
