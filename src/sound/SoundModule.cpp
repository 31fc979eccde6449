/*
 * Resolves the sound backend for the player: one linked into the program wins, otherwise the
 * module is loaded and its address kept under a lock for later calls. A runtime error while
 * loading leaves as TSoundError with NoModule, which lets the caller tell it from a device or file
 * failure.
 */
#include "sound/SoundModule.h"

#include "common/AppGlobals.h"
#include "common/ProgramModule.h"
#include "sound/SoundFailure.h"

#include <mutex>
#include <stdexcept>

// Defined when the backend is linked into the program itself (the tests); the program proper
// loads it from the module.
extern "C" const TSoundBackend* TesmoraSoundBackend() __attribute__((weak));

namespace {
std::mutex soundLoadLock;
const TSoundBackend* loadedSound = nullptr;
} // namespace

const TSoundBackend& LoadSoundModule(const QStringList& candidates) {
    try {
        return LoadBackendModule<TSoundBackend>(candidates, SoundModuleEntry, SoundModuleFile,
                                                "sound");
    } catch (const std::runtime_error& e) {
        throw TSoundError(TSoundFailure::NoModule, e.what());
    }
}

QStringList SoundModuleCandidates(const QString& executableFolder) {
    return ProgramModuleCandidates(executableFolder, SoundModuleFile);
}

const TSoundBackend& SoundBackend() {
    // A weak function that nothing defines has a null address, so this tells whether a backend was
    // linked in.
    if (TesmoraSoundBackend)
        return *TesmoraSoundBackend();
    std::lock_guard lock(soundLoadLock);
    // A failed load throws before the assignment, so the pointer stays null and the next call
    // loads again.
    if (!loadedSound)
        loadedSound = &LoadSoundModule(SoundModuleCandidates(AppPath()));
    return *loadedSound;
}
