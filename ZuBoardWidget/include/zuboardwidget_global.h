/*
 * Exports the library's symbols while building it and imports them elsewhere.
 */
#pragma once
#include <QtGlobal>
#if defined(ZUBOARDWIDGET_LIBRARY)
#  define ZUBOARDWIDGET_EXPORT Q_DECL_EXPORT
#else
#  define ZUBOARDWIDGET_EXPORT Q_DECL_IMPORT
#endif
