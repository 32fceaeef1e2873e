/*
 * Picks export inside the board library build and import everywhere else.
 */
#pragma once
#include <QtGlobal>
#if defined(ZUBOARDBASE_LIBRARY)
#  define ZUBOARDBASE_EXPORT Q_DECL_EXPORT
#else
#  define ZUBOARDBASE_EXPORT Q_DECL_IMPORT
#endif
