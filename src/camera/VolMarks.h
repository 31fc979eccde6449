#pragma once
// The marks of the camera selection dialog, kept in each catalogue entry's Level.
#include <QColor>

enum TVolMark : int {
    VolMarkNone = 0,   // not used in this run
    VolMarkRecent = 1, // in the recent list, or its tile was closed during this run
    VolMarkOpen = 2,   // open in a tile: cannot be chosen
};

// The colour a camera's name is listed in; any unknown mark uses windowText.
QColor VolMarkColor(int level, const QColor& windowText);
// Whether a camera with this mark may be chosen (the OK button).
inline bool VolMarkSelectable(int level) {
    return level != VolMarkOpen;
}
