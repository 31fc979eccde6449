#pragma once
// What the hourly archiver does with a downloaded picture: it makes sure the bytes are a JPEG
// picture and saves them unchanged into the camera's day folder.
#include "store/PictureFile.h"

#include <QByteArray>

// False without a log line for fewer than 1000 bytes. Bytes that are not a JPEG picture throw
// EPictureError and are never written. Otherwise the bytes replace any file of that name in
// ImageFolder/VolName/yyyy/MM/dd, whatever ImageAutoSave says; false when the place is refused
// (logged under "TOrvaneHourlyAccess.LoadJpg") or the free-space guard stops saving. Throws
// EPictureError when the folder or the file cannot be made.
bool SaveHourPicture(const QByteArray& bytes, const TPicturePlace& place);
