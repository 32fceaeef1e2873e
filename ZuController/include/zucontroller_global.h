#pragma once
#include <QtGlobal>

#if defined(ZUCONTROLLER_LIBRARY)
#  define ZUCONTROLLER_EXPORT Q_DECL_EXPORT
#else
#  define ZUCONTROLLER_EXPORT Q_DECL_IMPORT
#endif

// File suffix of plug-in libraries on this platform (built without a "lib" prefix: ZuCourse.so).
constexpr char kPluginSuffix[] = ".so";
