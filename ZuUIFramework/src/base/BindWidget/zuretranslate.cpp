/*
 * Each binding is a filter object holding the callback, created by bind and owned by the widget
 * through its QObject parent.
 */
#include "zuretranslate.h"

#include <QEvent>
#include <QWidget>

ZuRetranslate::ZuRetranslate(QWidget *widget, std::function<void()> apply)
    : QObject(widget)
    , m_apply(std::move(apply))
{
    widget->installEventFilter(this);
}

ZuRetranslate::~ZuRetranslate() = default;

void ZuRetranslate::bind(QWidget *widget, std::function<void()> apply)
{
    if (!widget || !apply)
        return;
    // Must come before the next line, which moves the callback away.
    apply();
    new ZuRetranslate(widget, std::move(apply));
}

bool ZuRetranslate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_apply();
    return QObject::eventFilter(watched, event);
}
