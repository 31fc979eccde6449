#pragma once
// Loading the program's own modules (the sound player's and the video encoder's), kept out of the
// program so that the libraries they need are loaded only when they are first used.
#include <QString>
#include <QStringList>

// Where a module's file is looked for, in order: beside the executable (a build or a copied
// folder), then in the library folder of an installed program.
QStringList ProgramModuleCandidates(const QString& executableFolder, const char* file);

// Loads the first candidate that exists and whose entry function answers an object; that object
// is returned and the module stays loaded. call runs the entry (found by dlsym) with its own type.
// Throws std::runtime_error naming the kind of module ("sound") when none exists or the one found
// is not a loadable module of that kind.
const void* LoadProgramModule(const QStringList& candidates, const char* entry, const char* file,
                              const char* kind, const void* (*call)(void* entryFunction));

// LoadProgramModule for a module whose entry is extern "C" const TBackend* entry().
template <typename TBackend>
const TBackend& LoadBackendModule(const QStringList& candidates, const char* entry,
                                  const char* file, const char* kind) {
    return *static_cast<const TBackend*>(
        LoadProgramModule(candidates, entry, file, kind, [](void* function) -> const void* {
            return reinterpret_cast<const TBackend* (*)()>(function)();
        }));
}
