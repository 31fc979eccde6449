/*
 * Lists the places where a module file may lie and opens the first one that yields an object. The
 * loader skips missing files, gathers a reason for each one that fails and throws only after the
 * last. The caller supplies the function that runs the entry with its real type, since the loader
 * sees it only as a plain pointer.
 */
#include "common/ProgramModule.h"

#include "common/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <stdexcept>
#include <string>

QStringList ProgramModuleCandidates(const QString& executableFolder, const char* file) {
    const QString name = QString::fromLatin1(file);
    return {QDir(executableFolder).filePath(name),
            QDir(InstalledModuleFolder(executableFolder)).filePath(name)};
}

const void* LoadProgramModule(const QStringList& candidates, const char* entry, const char* file,
                              const char* kind, const void* (*call)(void* entryFunction)) {
    // Stays empty while no candidate exists, which is how the throw at the end tells "was not
    // found" from "Cannot load".
    std::string failures;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // Loaded for good: threads of the program and of the libraries run its code.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror can answer null, from which no std::string may be built.
            const char* reason = dlerror();
            failures += std::string("; ") + (reason ? reason : "cannot load");
            continue;
        }
        // A missing entry and an entry that answers null end alike: the reason is noted, the
        // handle closed and the next candidate tried.
        if (void* function = dlsym(handle, entry))
            if (const void* object = call(function))
                return object;
        failures += "; " + path.toStdString() + ": not a " + kind + " module";
        dlclose(handle);
    }
    throw std::runtime_error(failures.empty()
                                 ? std::string("The ") + kind + " module " + file + " was not found"
                                 : std::string("Cannot load the ") + kind + " module" + failures);
}
