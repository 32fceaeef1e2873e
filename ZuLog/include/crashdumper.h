#pragma once
#include "zulog_global.h"

#include <cstdint>

// Writes a dump file when the process crashes: on a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP, handled on an alternate stack) and on std::terminate (uncaught exceptions, pure
// virtual calls). Afterwards the process always ends with a failure status: the signal's default action
// is restored and the signal raised again (SIGABRT for terminate).
//
// Only async-signal-safe calls run at crash time (open, write, pwrite, read, close, raise, _exit), so the
// dump path is prepared when the dumper is armed. The alternate stack serves the thread that installed
// the dumper; a stack overflow on another thread ends the process without a dump.
//
// Dump file layout, version 1. All integers in host byte order (little-endian on x86_64 and aarch64).
//
// | offset | size | meaning                                                                  |
// |--------|------|--------------------------------------------------------------------------|
// | 0      | 8    | magic "ZUDUMP01"                                                         |
// | 8      | 4    | format version, 1                                                        |
// | 12     | 4    | cause: 1 fatal signal, 2 std::terminate                                  |
// | 16     | 4    | signal number (SIGABRT for terminate)                                    |
// | 20     | 4    | si_code of the signal, 0 for terminate                                   |
// | 24     | 8    | fault address (si_addr), 0 for terminate                                 |
// | 32     | 4    | process id                                                               |
// | 36     | 4    | thread id of the crashing thread                                         |
// | 40     | ...  | sections, each a 16-byte header followed by its payload                  |
//
// Section header: u32 tag, u32 reserved (0), u64 payload length in bytes.
//
// | tag | section   | payload                                                                     |
// |-----|-----------|-----------------------------------------------------------------------------|
// | 1   | registers | u32 architecture (1 x86_64, 2 aarch64, 0 unknown), u32 count n, n x u64:     |
// |     |           | x86_64: the 23 gregs of <sys/ucontext.h> in REG_R8..REG_CR2 order;          |
// |     |           | aarch64: x0..x30, sp, pc, pstate                                            |
// | 2   | stack     | u64 address of the first byte (the stack pointer), then up to 16 KiB of the |
// |     |           | stack from there upward, cut short where the memory stops being readable    |
// | 3   | maps      | the text of /proc/self/maps                                                 |
namespace zucrash {

constexpr char kDumpMagic[8] = { 'Z', 'U', 'D', 'U', 'M', 'P', '0', '1' };
constexpr uint32_t kDumpVersion = 1;
enum class DumpCause : uint32_t { Signal = 1, Terminate = 2 };
enum class DumpSection : uint32_t { Registers = 1, Stack = 2, Maps = 3 };
constexpr uint32_t kStackBytes = 16 * 1024;

struct DumpHeader
{
    char magic[8];
    uint32_t version;
    uint32_t cause;
    int32_t signal;
    int32_t code;
    uint64_t faultAddress;
    uint32_t pid;
    uint32_t tid;
};
static_assert(sizeof(DumpHeader) == 40, "dump header layout");

struct SectionHeader
{
    uint32_t tag;
    uint32_t reserved;
    uint64_t length;
};
static_assert(sizeof(SectionHeader) == 16, "section header layout");

// Called at crash time on the crashing thread, after the dump was written or failed: only
// async-signal-safe work.
using DumpDone = void (*)(const char *dumpPath, bool written, void *context);

// Exported for the main program's crash reporter, which keeps its reports beside its own database.
// Installs the handlers once per process (the first arm) and sets where the next dump goes. Re-arming
// replaces the path and the callback; the handlers stay.
ZULOG_EXPORT bool armCrashDumper(const char *dumpPath, DumpDone done, void *context);

} // namespace zucrash
