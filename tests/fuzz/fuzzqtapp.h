#pragma once
// The one application object a fuzz target's Qt code may need (properties, translations, event loop),
// made before the first input (fuzzWarmUp) and kept for the run: what its start-up allocates for the
// process's life is no leak of an input. The regression runner calls no initializer; each input makes
// sure of the object itself.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ZU_FUZZ_LSAN 1
#endif
#endif

inline void fuzzQtApplication()
{
    if (QCoreApplication::instance())
        return; // a target of widgets made its QApplication (fuzzwidgets.h)
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// For a target's LLVMFuzzerInitialize: the application object, then the entry once on each of inputs and
// on each stored input in the folders named on the command line (the corpus and the regressions), so
// that what Qt makes on first use and keeps for the process's life is made before leaks are counted.
inline void fuzzWarmUp(int *argc, char ***argv, std::initializer_list<std::string> inputs)
{
#ifdef ZU_FUZZ_LSAN
    __lsan_disable(); // what the start-up keeps is not the inputs' doing
#endif
    fuzzQtApplication();
    auto run = [](const std::string &input) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
    };
    for (const std::string &input : inputs)
        run(input);
    for (int i = 1; i < *argc; ++i) {
        std::error_code error;
        if ((*argv)[i][0] == '-' || !std::filesystem::is_directory((*argv)[i], error))
            continue;
        for (const auto &entry : std::filesystem::directory_iterator((*argv)[i], error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            run(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
    }
#ifdef ZU_FUZZ_LSAN
    __lsan_enable();
#endif
}

// fontconfig's per-process cache, which Qt's start-up fills and nobody frees at exit (as in
// tests/lsan.supp, which the fuzzer runs do not read). Qt's JSON parser is not suppressed: it loses the
// nested values of a key given twice, so all JSON from outside goes through ZuJson::parse (zujson.h),
// which refuses such text first, and a leak there must show. And for targets of widgets, QScroller's gesture recognizers, one per type for the process's life. And the
// sanitizer's own thread set-up, which keeps what glibc 2.36's pthread_getattr_np hands it.
// Full and deep stacks for every allocation: Debian's Qt has no frame pointers, so a fast stack would stop inside
// it, short of the frame a suppression names.
// A target whose code refuses JSON with a repeated key before Qt parses it (zujson.h) and builds many
// styled widgets per input defines ZU_FUZZ_FAST_UNWIND first: whole stacks would cost it seconds a widget.
#ifndef ZU_FUZZ_FAST_UNWIND
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0:malloc_context_size=255";
}
#endif

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so.1\nleak:QScroller::grabGesture\n"
           "leak:GetThreadStackTopAndBottom\n";
}
