#pragma once
// A library's own catalogue (its Chinese texts, in its resources) for where the library runs without the
// program: the program's catalogues carry every library's texts in each language, and a catalogue installed
// after them is searched first, so the library's would show its language whatever the program's is. Each
// installation also sends every window a LanguageChange, so it happens once per process. GUI thread.
#include "zucore_global.h"

#include <QString>

namespace ZuLibraryCatalogue {

// Installs the catalogue at path in the application unless one was decided for path already or an installed
// catalogue translates probe in context (a text of the library the program's catalogues translate to a
// different text in every language). Returns whether it installed it now.
ZUCORE_EXPORT bool installOnce(const QString &path, const char *context, const char *probe);

} // namespace ZuLibraryCatalogue
