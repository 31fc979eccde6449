#include "shortcuts/ShortcutFolders.h"

#include "common/ErrorLog.h"

#include <QDir>
#include <QProcess>
#include <exception>

namespace {
constexpr int kUserDirTimeoutMs = 5000;

QString WithoutTrailingSeparator(const QString& path) {
    return QDir::cleanPath(path);
}

// The answer of xdg-user-dir; empty when it is not installed or gives no absolute folder.
QString AskUserDirs() {
    QProcess process;
    process.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("DESKTOP")});
    if (!process.waitForFinished(kUserDirTimeoutMs)) {
        process.kill();
        process.waitForFinished(kUserDirTimeoutMs);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QString folder = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (folder.endsWith(QLatin1Char('\n')))
        folder.chop(1);
    return QDir::isAbsolutePath(folder) ? folder : QString();
}
} // namespace

QString getStartUpPath() {
    try {
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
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
        const QString folder = AskUserDirs();
        return WithoutTrailingSeparator(
            folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : folder);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("getDesktopPath"), QString::fromUtf8(e.what()));
    }
    return {};
}
