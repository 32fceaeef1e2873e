/*
 * Exports the library's symbols when ZUSDK_LIBRARY is defined, otherwise imports them.
 */
#pragma once
#include <QtGlobal>
#if defined(ZUSDK_LIBRARY)
#define ZUSDK_EXPORT Q_DECL_EXPORT
#else
#define ZUSDK_EXPORT Q_DECL_IMPORT
#endif
