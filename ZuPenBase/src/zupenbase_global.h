/*
 * Marks symbols as exported while the library is built, imported elsewhere.
 */
#pragma once
#include <QtGlobal>

#if defined(ZUPENBASE_LIBRARY)
#define ZUPENBASE_EXPORT Q_DECL_EXPORT
#else
#define ZUPENBASE_EXPORT Q_DECL_IMPORT
#endif
