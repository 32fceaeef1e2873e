#pragma once
// One offscreen application for targets that build widgets, made on first use and never destroyed: its
// post routines must not run at exit, after the static sessions they reach are gone.
#include <QApplication>

// The caches the widgets' first use fills for the process (as tests/lsan.supp has them for the tests):
// fontconfig's font sets and QScroller's gesture recognizers, freed by nobody.
// One target source includes this header; the sanitizer runtime looks the function up by name.
extern "C" __attribute__((used)) const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so.1\nleak:QScroller::grabGesture\n";
}

namespace fuzzwidgets {

inline void application()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

} // namespace fuzzwidgets
