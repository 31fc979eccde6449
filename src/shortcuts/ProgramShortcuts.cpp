/*
 * Turns the executable's name into a link file in the autostart or desktop folder and leaves the
 * writing to MakeShortcutFile. Making and removing derive the path alike, so a removal finds the
 * entry only while the executable keeps its file name.
 */
#include "shortcuts/ProgramShortcuts.h"

#include "shortcuts/MakeShortcutFile.h"
#include "shortcuts/ShortcutFolders.h"

#include <QFile>
#include <QFileInfo>

QString ShortcutFileFor(const QString& folder, const QString& executable) {
    if (folder.isEmpty())
        return {};
    // Only the last extension is dropped: app.v2.exe gives app.v2.desktop.
    return folder + QLatin1Char('/') + QFileInfo(executable).completeBaseName() +
           QStringLiteral(".desktop");
}

bool MakeStartupShortcut(const QString& executable) {
    // Without a folder the link name is empty, which MakeShortcutFile logs and answers with false.
    return MakeShortcutFile(executable, {}, {}, ShortcutFileFor(getStartUpPath(), executable));
}

bool MakeDesktopShortcut(const QString& executable) {
    return MakeShortcutFile(executable, {}, {}, ShortcutFileFor(getDesktopPath(), executable));
}

void RemoveStartupShortcut(const QString& executable) {
    const QString link = ShortcutFileFor(getStartUpPath(), executable);
    if (!link.isEmpty() && QFile::exists(link))
        QFile::remove(link);
}
