#include "timelapse/VideoBackend.h"

#include "common/AppGlobals.h"
#include "common/ProgramModule.h"

#include <mutex>

// Defined when the backend is linked into the program itself (the tests and the benchmark); the
// program proper loads it from the module.
extern "C" const TVideoBackend* TesmoraVideoBackend() __attribute__((weak));

namespace {
std::mutex videoLoadLock;
const TVideoBackend* loadedVideo = nullptr;
} // namespace

const TVideoBackend& VideoBackend() {
    if (TesmoraVideoBackend)
        return *TesmoraVideoBackend();
    std::lock_guard lock(videoLoadLock);
    if (!loadedVideo)
        loadedVideo =
            &LoadBackendModule<TVideoBackend>(ProgramModuleCandidates(AppPath(), VideoModuleFile),
                                              VideoModuleEntry, VideoModuleFile, "video");
    return *loadedVideo;
}
