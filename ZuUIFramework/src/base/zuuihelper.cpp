#include "zuuihelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QVariant>

namespace {

void put(const char *name, const QVariant &value)
{
    if (qApp)
        qApp->setProperty(name, value);
}

int intOf(const char *name)
{
    return qApp ? qApp->property(name).toInt() : 0;
}

} // namespace

namespace ZuUIHelper {

void setScreenSize(int width, int height)
{
    put("screenWidth", width);
    put("screenHeight", height);
}

int screenWidth() { return intOf("screenWidth"); }
int screenHeight() { return intOf("screenHeight"); }

void setLayoutMargin(int left, int top, int right, int bottom)
{
    put("layoutMarginLeft", left);
    put("layoutMarginTop", top);
    put("layoutMarginRight", right);
    put("layoutMarginBottom", bottom);
}

int layoutMarginLeft() { return intOf("layoutMarginLeft"); }
int layoutMarginTop() { return intOf("layoutMarginTop"); }
int layoutMarginRight() { return intOf("layoutMarginRight"); }
int layoutMarginBottom() { return intOf("layoutMarginBottom"); }

void setTaskBarInfo(QFlags<Qt::AlignmentFlag> alignment, int width, int height)
{
    put("taskBarAlignment", int(alignment));
    put("taskBarWidth", width);
    put("taskBarHeight", height);
}

Qt::Alignment taskBarAlignment() { return Qt::Alignment(intOf("taskBarAlignment")); }
int taskBarWidth() { return intOf("taskBarWidth"); }
int taskBarHeight() { return intOf("taskBarHeight"); }

void setVideoItemSize(int width, int height)
{
    qDebug() << "setVideoItemSize" << width << height;
    put("videoItemWidth", width);
    put("videoItemHeight", height);
}

int videoItemWidth() { return intOf("videoItemWidth"); }
int videoItemHeight() { return intOf("videoItemHeight"); }

void set16Ratio9WidgetSize(int width, int height)
{
    put("widgetWidth16Ratio9", width);
    put("widgetHeight16Ratio9", height);
}

int widgetWidth16Ratio9() { return intOf("widgetWidth16Ratio9"); }
int widgetHeight16Ratio9() { return intOf("widgetHeight16Ratio9"); }

void setToolBarExistPopWidget(bool exists) { put("toolBarExistPopWidget", exists); }
bool toolBarExistPopWidget() { return qApp ? qApp->property("toolBarExistPopWidget").toBool() : false; }

QString elideText(QFont font, int width, QString text)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) > width)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}

} // namespace ZuUIHelper
