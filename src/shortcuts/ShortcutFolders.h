#pragma once
// Where the program's shortcuts go: the folder of the programs a desktop session starts at log-in,
// and the user's desktop folder. Neither folder is created here.
#include <QString>

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that variable is unset, empty or not
// an absolute path. No trailing separator.
QString getStartUpPath();
// The desktop folder that user-dirs.dirs in the user's configuration folder names (on a Japanese
// desktop often ~/デスクトップ), else ~/Desktop; read the way Qt reads it, without running any
// tool. No trailing separator.
QString getDesktopPath();
