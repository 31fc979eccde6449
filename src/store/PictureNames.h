#pragma once
// The names the program gives its pictures and their folders, read on the file system's bytes:
// a picture's name begins with its 14-digit time (yyyyMMddhhmmss, Japan time) and ends in
// ".jpg"; it lies in its camera's folder for the year, month, day and, for the tiles' pictures,
// the hour of that time.
#include "common/DateTime.h"
#include "store/EruptionFolder.h"

#include <span>
#include <string>
#include <string_view>

// A name ending in ".jpg" (in any letter case when anyCase).
bool IsJpgName(std::string_view name, bool anyCase);

// The time a file name begins with when it ends in ".jpg" (in any letter case when anyCase);
// 0 when it is no such picture name.
TDateTime PictureNameTime(std::string_view name, bool anyCase);

// names from the image folder down: camera, yyyy, MM, dd, [hh,] picture. The picture's time
// when the names are one of the program's own pictures at its own place in a camera folder
// (not the eruption folder, not the day summaries'); 0 otherwise.
TDateTime ProgramPictureTime(std::span<const std::string> names);

// names from the image folder down: a camera folder (not the eruption folder, not the day
// summaries') followed by up to
// four dated folder names (yyyy, MM, dd, hh). True for the camera folder itself too.
bool IsDatedFolder(std::span<const std::string> names);
