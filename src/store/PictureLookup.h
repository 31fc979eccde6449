#pragma once
// One saved picture of a camera, found by its time: the name is looked up in the camera's own
// dated folders of that time (the tiles' hour folder first, then the day's hourly archive), so
// that the path comes from the picture tree, never from the caller's text. Folders that are links
// are not entered.
#include "common/DateTime.h"

#include <QString>
#include <filesystem>
#include <optional>

// The picture of camera whose name begins with time's 14 digits (to the second); nothing when
// there is none. camera must be a checked folder name and not the eruption folder.
std::optional<std::filesystem::path> FindSavedPicture(const QString& imageFolder,
                                                      const QString& camera, TDateTime time);
