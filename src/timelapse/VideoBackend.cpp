#include "timelapse/VideoBackend.h"

#include "common/AppGlobals.h"
#include "common/ProgramModule.h"

#include <mutex>

// Defined when the backend is linked into the program itself (the tests and the benchmark); the
// program proper loads it from the module.
extern "C" const TVideoBackend* TesmoraVideoBackend() __attribute__((weak));

namespace {
using TEntry = const TVideoBackend* (*)();

std::mutex loadLock;
const TVideoBackend* loaded = nullptr;

const void* CallEntry(void* function) {
    return reinterpret_cast<TEntry>(function)();
}
} // namespace

const TVideoBackend& VideoBackend() {
    if (TesmoraVideoBackend)
        return *TesmoraVideoBackend();
    std::lock_guard lock(loadLock);
    if (!loaded)
        loaded = static_cast<const TVideoBackend*>(
            LoadProgramModule(ProgramModuleCandidates(AppPath(), VideoModuleFile), VideoModuleEntry,
                              VideoModuleFile, "video", CallEntry));
    return *loaded;
}
