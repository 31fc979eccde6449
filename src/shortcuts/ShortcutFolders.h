#pragma once
// Where the program's shortcuts go: the folder of the programs a desktop session starts at log-in,
// and the user's desktop folder. Neither folder is created here.
#include <QString>

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that variable is unset, empty or not
// an absolute path. No trailing separator.
QString getStartUpPath();
// The folder "xdg-user-dir DESKTOP" names, or ~/Desktop when it names none. No trailing
// separator.
QString getDesktopPath();
