/*
 * Works out the two shortcut folders from the environment and from Qt. An exception is logged and
 * becomes an empty path, which ShortcutFileFor passes on as an empty link name.
 */
#include "shortcuts/ShortcutFolders.h"

#include "common/ErrorLog.h"

#include <QDir>
#include <QStandardPaths>
#include <exception>

namespace {
// Besides the trailing separator, cleanPath removes doubled separators and dot segments; an empty
// path stays empty.
QString WithoutTrailingSeparator(const QString& path) {
    return QDir::cleanPath(path);
}
} // namespace

QString getStartUpPath() {
    try {
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        // An unset variable reads as an empty string, which is not absolute, so one test covers
        // both cases and a relative path too.
        const QString base = QDir::isAbsolutePath(configHome)
                                 ? configHome
                                 : QDir::homePath() + QStringLiteral("/.config");
        return WithoutTrailingSeparator(base + QStringLiteral("/autostart"));
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("getStartUpPath"), QString::fromUtf8(e.what()));
    }
    return {};
}

QString getDesktopPath() {
    try {
        return WithoutTrailingSeparator(
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("getDesktopPath"), QString::fromUtf8(e.what()));
    }
    return {};
}
