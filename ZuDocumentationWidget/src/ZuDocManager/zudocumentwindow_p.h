/*
 * Gives the window manager one set of functions for PDF and office windows. pdf() and office()
 * recognise a window by its "type" property; the other functions ask pdf() first, then office(),
 * and forward to the window found. With null or a widget of neither kind, getters return a neutral
 * value and setters do nothing, so callers need no check of their own.
 */
#pragma once
// What the window manager asks of a document window, whichever kind it is. The "type" property decides
// the kind; a widget of another type is never cast.

#include "zudocumentwidget.h"
#include "zupdfreader.h"

#include <zubroadbrushobject.h>

#include <QString>
#include <QWidget>

namespace ZuDocumentWindow {

inline ZuPdfReader *pdf(QWidget *window)
{
    if (!window || window->property("type").toString() != QLatin1String("docWidget"))
        return nullptr;
    // The cast still gives null when a widget carries the property but is of another class.
    return qobject_cast<ZuPdfReader *>(window);
}

inline ZuDocumentWidget *office(QWidget *window)
{
    if (!window || window->property("type").toString() != QLatin1String("pptWidget"))
        return nullptr;
    return qobject_cast<ZuDocumentWidget *>(window);
}

inline bool isDocument(QWidget *window) { return pdf(window) || office(window); }

inline QString uuid(QWidget *window)
{
    if (ZuPdfReader *p = pdf(window))
        return p->uuid();
    if (ZuDocumentWidget *o = office(window))
        return o->uuid();
    return QString();
}

// 0 for a widget that is no document window.
inline int zValue(QWidget *window)
{
    if (ZuPdfReader *p = pdf(window))
        return p->zValue();
    if (ZuDocumentWidget *o = office(window))
        return o->zValue();
    return 0;
}

inline void setZValue(QWidget *window, int z)
{
    if (ZuPdfReader *p = pdf(window))
        p->setZValue(z);
    else if (ZuDocumentWidget *o = office(window))
        o->setZValue(z);
}

inline bool isMax(QWidget *window)
{
    if (ZuPdfReader *p = pdf(window))
        return p->isMax();
    if (ZuDocumentWidget *o = office(window))
        return o->isMax();
    return false;
}

// With fromHistory true, an office window going to maximum keeps the normal size and position
// already recorded instead of storing its current ones.
inline void setWidgetStatus(QWidget *window, bool max, bool fromHistory)
{
    if (ZuPdfReader *p = pdf(window))
        p->setWidgetStatus(max, fromHistory);
    else if (ZuDocumentWidget *o = office(window))
        o->setWidgetStatus(max, fromHistory);
}

inline ZuBroadBrushObject *penBoard(QWidget *window)
{
    if (ZuPdfReader *p = pdf(window))
        return p->penBoard();
    if (ZuDocumentWidget *o = office(window))
        return o->penBoard();
    return nullptr;
}

} // namespace ZuDocumentWindow
