#include "zuuihelper.h"
#include "zuappproperties.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QVariant>

namespace {

void put(const char *name, const QVariant &value)
{
    if (qApp)
        qApp->setProperty(name, value);
}

int intOf(const char *name) { return qApp ? qApp->property(name).toInt() : 0; }

} // namespace

namespace ZuUIHelper {

void setScreenSize(int width, int height)
{
    put(ZuAppProperty::kScreenWidth, width);
    put(ZuAppProperty::kScreenHeight, height);
}

int screenWidth() { return intOf(ZuAppProperty::kScreenWidth); }
int screenHeight() { return intOf(ZuAppProperty::kScreenHeight); }

void setLayoutMargin(int left, int top, int right, int bottom)
{
    put(ZuAppProperty::kLayoutMarginLeft, left);
    put(ZuAppProperty::kLayoutMarginTop, top);
    put(ZuAppProperty::kLayoutMarginRight, right);
    put(ZuAppProperty::kLayoutMarginBottom, bottom);
}

int layoutMarginLeft() { return intOf(ZuAppProperty::kLayoutMarginLeft); }
int layoutMarginTop() { return intOf(ZuAppProperty::kLayoutMarginTop); }
int layoutMarginRight() { return intOf(ZuAppProperty::kLayoutMarginRight); }
int layoutMarginBottom() { return intOf(ZuAppProperty::kLayoutMarginBottom); }

void setTaskBarInfo(QFlags<Qt::AlignmentFlag> alignment, int width, int height)
{
    put(ZuAppProperty::kTaskBarAlignment, int(alignment));
    put(ZuAppProperty::kTaskBarWidth, width);
    put(ZuAppProperty::kTaskBarHeight, height);
}

Qt::Alignment taskBarAlignment() { return Qt::Alignment(intOf(ZuAppProperty::kTaskBarAlignment)); }
int taskBarWidth() { return intOf(ZuAppProperty::kTaskBarWidth); }
int taskBarHeight() { return intOf(ZuAppProperty::kTaskBarHeight); }

void setVideoItemSize(int width, int height)
{
    qDebug() << "setVideoItemSize" << width << height;
    put(ZuAppProperty::kVideoItemWidth, width);
    put(ZuAppProperty::kVideoItemHeight, height);
}

int videoItemWidth() { return intOf(ZuAppProperty::kVideoItemWidth); }
int videoItemHeight() { return intOf(ZuAppProperty::kVideoItemHeight); }

void set16Ratio9WidgetSize(int width, int height)
{
    put(ZuAppProperty::kWidgetWidth16Ratio9, width);
    put(ZuAppProperty::kWidgetHeight16Ratio9, height);
}

int widgetWidth16Ratio9() { return intOf(ZuAppProperty::kWidgetWidth16Ratio9); }
int widgetHeight16Ratio9() { return intOf(ZuAppProperty::kWidgetHeight16Ratio9); }

void setToolBarExistPopWidget(bool exists) { put(ZuAppProperty::kToolBarExistPopWidget, exists); }
bool toolBarExistPopWidget() { return qApp ? qApp->property(ZuAppProperty::kToolBarExistPopWidget).toBool() : false; }

QString elideText(QFont font, int width, QString text)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) > width)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}

void setElidedText(QLabel *label, const QString &text)
{
    label->ensurePolished(); // the style sheet's font size applies from here on
    const int area = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
    const QString shown = elideText(label->font(), area, text);
    label->setTextFormat(Qt::PlainText);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : plainToolTip(text));
}

void setWideningText(QLabel *label, const QString &text, int minimumWidth)
{
    label->ensurePolished();
    const int frame = label->width() - label->contentsRect().width() + 2 * label->margin() + qMax(0, label->indent());
    label->setFixedWidth(qMax(minimumWidth, label->fontMetrics().horizontalAdvance(text) + frame));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void centreOn(QWidget *widget, const QWidget *owner)
{
    QPoint centre;
    if (owner) {
        const QWidget *window = owner->window();
        centre = window->mapToGlobal(window->rect().center());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        centre = screen->availableGeometry().center();
    } else {
        return;
    }
    const QPoint topLeft = centre - widget->rect().center();
    if (widget->isWindow() || !widget->parentWidget())
        widget->move(topLeft);
    else
        widget->move(widget->parentWidget()->mapFromGlobal(topLeft));
}

} // namespace ZuUIHelper
