#pragma once
// Texts that a plug-in sets on a widget it does not subclass (its tool buttons, a window's actions) follow
// a language change: bind runs apply at once and again on every QEvent::LanguageChange the widget gets.
// The binding is a child of the widget and goes with it; apply must guard anything else it touches
// (QPointer). GUI thread only.
#include "zuuiframework_global.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>

class QWidget;

class ZUUIFRAMEWORK_EXPORT ZuRetranslate : public QObject
{
    Q_OBJECT
public:
    static void bind(QWidget *widget, std::function<void()> apply);
    // The widget's text is source (a literal) translated in context, now and at each language change.
    template<class Widget>
    static Widget *text(Widget *widget, const char *context, const char *source)
    {
        bind(widget, [widget, context, source] { widget->setText(QCoreApplication::translate(context, source)); });
        return widget;
    }
    ~ZuRetranslate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZuRetranslate(QWidget *widget, std::function<void()> apply);

    std::function<void()> m_apply;
};
