/*
 * Exports the library's symbols when building it and imports them elsewhere.
 */
#pragma once
#include <QtGlobal>

#if defined(ZUUIFRAMEWORK_LIBRARY)
#define ZUUIFRAMEWORK_EXPORT Q_DECL_EXPORT
#else
#define ZUUIFRAMEWORK_EXPORT Q_DECL_IMPORT
#endif
