// Linked into the test programs of AddressSanitizer builds only. Mesa unloads the software GL driver
// when a test's display closes; LeakSanitizer, which looks afterwards, then finds the driver's
// process-long allocations under no module, so no suppression can name them. Kept mapped, they carry
// the driver's name (see tests/lsan.supp).
#include <dlfcn.h>

namespace {

const bool kKept = dlopen(ZU_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE) != nullptr;

} // namespace
