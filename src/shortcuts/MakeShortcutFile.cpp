/*
 * Renders the entry as UTF-8 and writes it through QSaveFile, so an existing launcher stays as it
 * was until commit renames the new file over it. Every failure leaves through Failed, which logs
 * it and supplies the false result.
 */
#include "shortcuts/MakeShortcutFile.h"

#include "common/ErrorLog.h"
#include "shortcuts/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kName = QStringLiteral("Tesmora");
constexpr QFileDevice::Permissions kLauncherPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

bool Failed(const QString& linkFile, const QString& message) {
    WriteErrorLog(QStringLiteral("MakeShortcutFile"), linkFile + QStringLiteral(": ") + message);
    return false;
}
} // namespace

bool MakeShortcutFile(const QString& Path, const QStringList& Arguments,
                      const QString& WorkingDirectory, const QString& LinkFile) {
    if (LinkFile.isEmpty())
        return Failed(LinkFile, QStringLiteral("no file name"));
    // The result is not checked here: if the folder is still missing, the open below fails and is
    // logged.
    QDir().mkpath(QFileInfo(LinkFile).absolutePath());
    QSaveFile file(LinkFile);
    if (!file.open(QIODevice::WriteOnly))
        return Failed(LinkFile, file.errorString());
    const QByteArray text = DesktopEntryText(kName, Path, Arguments, WorkingDirectory).toUtf8();
    // Permissions are set before the commit, so the launcher is already executable when it appears
    // under its name. The size compared is in bytes, after the conversion to UTF-8.
    if (file.write(text) != text.size() || !file.setPermissions(kLauncherPermissions)) {
        // The message is taken first, while it still describes the step that failed.
        const QString message = file.errorString();
        file.cancelWriting();
        return Failed(LinkFile, message);
    }
    if (!file.commit())
        return Failed(LinkFile, file.errorString());
    return true;
}
