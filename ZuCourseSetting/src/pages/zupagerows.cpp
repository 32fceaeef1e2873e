/*
 * Builds the labels, separators and rows the settings pages are made of, and picks the school id
 * for their requests.
 */
#include "zupagerows.h"

#include "zuappproperties.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

namespace ZuPageRows {

QLabel *label(QWidget *parent, const char *name, const QString &text, int width, int height)
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText); // device names come from outside
    result->setObjectName(QLatin1String(name));
    // The selector matches by object name, so the name set above and the one inserted here must
    // stay the same.
    result->setStyleSheet(QStringLiteral("QLabel#%1{font-size: 12px;font-family:\"Microsoft YaHei\";"
                                         "font-weight: 400;color: #FFFFFF;}")
                              .arg(QLatin1String(name)));
    if (width > 0)
        result->setFixedWidth(width);
    if (height > 0)
        result->setFixedHeight(height);
    return result;
}

QLabel *separator(QWidget *parent, const char *name)
{
    auto *result = new QLabel(parent);
    result->setObjectName(QLatin1String(name));
    result->setFixedHeight(1);
    result->setStyleSheet(QStringLiteral("QLabel#%1{background: #75777D;border: 0px;}").arg(QLatin1String(name)));
    return result;
}

QHBoxLayout *row(QBoxLayout *into, int top, int right, int left)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(0);
    // The parameters come in another order than Qt's: row(column, 13, 20) gives left 20, top 13,
    // right 20, bottom 0.
    layout->setContentsMargins(left, top, right, 0);
    // The layout is created without a parent; addLayout() makes into its owner.
    into->addLayout(layout);
    return layout;
}

QString schoolId()
{
    // An unset role level reads as 0 and so selects the school id.
    return qApp->property(ZuAppProperty::kZuRoleLevel).toInt() == 2
        ? qApp->property(ZuAppProperty::kZuAreaId).toString()
        : qApp->property(ZuAppProperty::kZuSchoolId).toString();
}

} // namespace ZuPageRows
