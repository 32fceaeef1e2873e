#pragma once
// What the fixture plug-ins were asked to do, in call order, and the few answers a test chooses for them.
// Shared by the fixtures and the test through this one small library, so both see the same journal.
#include <QStringList>

#if defined(PLUGINJOURNAL_LIBRARY)
#  define PLUGINJOURNAL_EXPORT Q_DECL_EXPORT
#else
#  define PLUGINJOURNAL_EXPORT Q_DECL_IMPORT
#endif

namespace PluginJournal {

// Entries read "<plug-in> <call>[ <argument>]", such as "ZuCourse initContext {\"role\":0}". Thread-safe.
// With ZU_PLUGIN_JOURNAL set, each entry is also appended as a line to that file.
PLUGINJOURNAL_EXPORT void add(const QString &entry);
PLUGINJOURNAL_EXPORT QStringList entries();
PLUGINJOURNAL_EXPORT void clear();
PLUGINJOURNAL_EXPORT void setEnabled(bool enabled); // benchmarks switch recording off
PLUGINJOURNAL_EXPORT bool enabled();

// What initInterface of the named fixture returns (true unless set).
PLUGINJOURNAL_EXPORT void setInitInterfaceResult(const QString &plugin, bool result);
PLUGINJOURNAL_EXPORT bool initInterfaceResult(const QString &plugin);
// 1, 2, 3, ... per plug-in name: each activator object takes the next number when it is built.
PLUGINJOURNAL_EXPORT int nextActivatorNumber(const QString &plugin);

} // namespace PluginJournal
