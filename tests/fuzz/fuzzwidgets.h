#pragma once
// One offscreen application for targets that build widgets, made on first use and never destroyed: its
// post routines must not run at exit, after the static sessions they reach are gone. The sanitizer
// options and leak suppressions are fuzzqtapp.h's.
#include "fuzzqtapp.h"

#include <QApplication>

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
