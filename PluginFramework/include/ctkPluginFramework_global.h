#pragma once
// Export macro and the property dictionary of the plug-in framework layer.
#include <QHash>
#include <QString>
#include <QVariant>

#if defined(PLUGINFRAMEWORK_LIBRARY)
#  define CTK_PLUGINFW_EXPORT Q_DECL_EXPORT
#else
#  define CTK_PLUGINFW_EXPORT Q_DECL_IMPORT
#endif

// Service and event properties: text keys to values, one flat level.
typedef QHash<QString, QVariant> ctkDictionary;
