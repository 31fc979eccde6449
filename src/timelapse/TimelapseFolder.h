#pragma once
// Where a timelapse goes unless the user names another file.
#include <QString>

// The first of the user's videos folder (XDG_VIDEOS_DIR), pictures folder (XDG_PICTURES_DIR)
// and home folder that exists.
QString DefaultTimelapseFolder();
