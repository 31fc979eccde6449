#include "sound/SoundModule.h"

#include "common/AppGlobals.h"
#include "common/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>
#include <stdexcept>
#include <string>

// Defined when the backend is linked into the program itself (the tests); the program proper
// loads it from the module.
extern "C" const TSoundBackend* TesmoraSoundBackend() __attribute__((weak));

namespace {
using TEntry = const TSoundBackend* (*)();

std::mutex loadLock;
const TSoundBackend* loaded = nullptr;
} // namespace

const TSoundBackend& LoadSoundModule(const QStringList& candidates) {
    std::string failures;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // Loaded for good: the play-back thread and SDL's own threads run its code.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            failures += std::string("; ") + (reason ? reason : "cannot load");
            continue;
        }
        if (auto entry = reinterpret_cast<TEntry>(dlsym(handle, SoundModuleEntry)))
            if (const TSoundBackend* backend = entry())
                return *backend;
        failures += "; " + path.toStdString() + ": not a sound module";
        dlclose(handle);
    }
    throw std::runtime_error(failures.empty() ? std::string("The sound module ") + SoundModuleFile +
                                                    " was not found"
                                              : "Cannot load the sound module" + failures);
}

QStringList SoundModuleCandidates(const QString& executableFolder) {
    const QString file = QLatin1String(SoundModuleFile);
    return {QDir(executableFolder).filePath(file),
            QDir(InstalledModuleFolder(executableFolder)).filePath(file)};
}

const TSoundBackend& SoundBackend() {
    if (TesmoraSoundBackend)
        return *TesmoraSoundBackend();
    std::lock_guard lock(loadLock);
    if (!loaded)
        loaded = &LoadSoundModule(SoundModuleCandidates(AppPath()));
    return *loaded;
}
