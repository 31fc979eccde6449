/*
 * Holds the closing flag and the program folder, which a mutex guards because a QString cannot be
 * read during a write.
 */
#include "common/AppGlobals.h"

#include <mutex>

std::atomic<bool> AppClosing{false};

namespace {
std::mutex appPathMutex;
QString appPath;
} // namespace

QString AppPath() {
    std::lock_guard lock(appPathMutex);
    return appPath;
}

void SetAppPath(const QString& path) {
    std::lock_guard lock(appPathMutex);
    appPath = path;
    // The size test keeps the root "/" whole; "/opt/x//" becomes "/opt/x".
    while (appPath.size() > 1 && appPath.endsWith(QLatin1Char('/')))
        appPath.chop(1);
}
