#pragma once
// The program's own shortcuts: one in the autostart folder ("登録", "解除") and one on the
// desktop ("ショートカット"), each named after the executable's file name with ".desktop".
#include <QString>

// folder + "/" + the executable's file name with its extension changed to ".desktop"; empty
// when folder is.
QString ShortcutFileFor(const QString& folder, const QString& executable);

// Results as MakeShortcutFile gives them.
bool MakeStartupShortcut(const QString& executable);
bool MakeDesktopShortcut(const QString& executable);
// Deletes the autostart entry if there is one; one that cannot be deleted stays, silently.
void RemoveStartupShortcut(const QString& executable);
