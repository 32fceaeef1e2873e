/*
 * Gives the library's symbols export linkage while it is being built and import linkage for its
 * users.
 */
#pragma once
#include <QtGlobal>

#if defined(ZUCLOUDBASE_LIBRARY)
#  define ZUCLOUDBASE_EXPORT Q_DECL_EXPORT
#else
#  define ZUCLOUDBASE_EXPORT Q_DECL_IMPORT
#endif
