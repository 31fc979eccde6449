#pragma once
// Writes a desktop entry that starts a program minimised.
#include <QString>
#include <QStringList>

// Writes LinkFile whole under a temporary name and renames it, replacing a file of that name;
// the entry runs Path with --minimized and Arguments in WorkingDirectory (none when empty) and is
// executable, as desktops want of a launcher they trust. A missing folder is created. False after
// a failure, which is written to the error log as "MakeShortcutFile".
bool MakeShortcutFile(const QString& Path, const QStringList& Arguments,
                      const QString& WorkingDirectory, const QString& LinkFile);
