/*
 * Exports marked symbols while the library is built, otherwise imports them.
 */
#pragma once
#include <QtGlobal>

#if defined(ZUGRAPHICSCORE_LIBRARY)
#  define ZUGRAPHICSCORE_EXPORT Q_DECL_EXPORT
#else
#  define ZUGRAPHICSCORE_EXPORT Q_DECL_IMPORT
#endif
