#pragma once
// A widget text that is either a source translated in its context, following every language change, or a
// text a caller handed in as it is, which stays as given. The last call decides. Works on anything with
// setText (labels, buttons). GUI thread only.
#include "zuretranslate.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QVariant>

namespace ZuSourceText {

constexpr char kContext[] = "zuSourceContext";
constexpr char kSource[] = "zuSource";

template<class Widget>
void set(Widget *widget, const char *context, const char *source)
{
    const bool bound = widget->property(kSource).isValid();
    widget->setProperty(kContext, QByteArray(context));
    widget->setProperty(kSource, QByteArray(source));
    if (bound) {
        widget->setText(QCoreApplication::translate(context, source));
        return;
    }
    ZuRetranslate::bind(widget, [widget] {
        const QByteArray from = widget->property(kSource).toByteArray();
        if (!from.isEmpty())
            widget->setText(QCoreApplication::translate(widget->property(kContext).toByteArray().constData(),
                from.constData()));
    });
}

template<class Widget>
void fixed(Widget *widget, const QString &text)
{
    if (widget->property(kSource).isValid())
        widget->setProperty(kSource, QByteArray());
    widget->setText(text);
}

} // namespace ZuSourceText
