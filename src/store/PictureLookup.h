#pragma once
// One saved picture of a camera, found by its time: the name is looked up in the camera's own
// dated folders of that time (the tiles' hour folder first, then the day's hourly archive), each
// folder opened below the one before it and never through a link, so that the file read comes
// from the picture tree and never from the caller's text.
#include "common/DateTime.h"
#include "store/SavedPictureRead.h"

#include <QString>

// The picture of camera whose name begins with time's 14 digits (to the second), read as every
// saved picture is; Gone when there is none. camera must be a checked folder name and not the
// eruption folder.
TSavedPictureBytes ReadSavedPictureOf(const QString& imageFolder, const QString& camera,
                                      TDateTime time);
