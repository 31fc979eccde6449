#pragma once
// The camera folders of the saved picture tree and their dated folders.
#include "common/DateTime.h"

#include <QString>

// imageFolder/camera: the folder of one camera's pictures. camera must be a checked folder name.
QString CameraFolder(const QString& imageFolder, const QString& camera);
// base/yyyy/MM/dd/hh of the given time, hour on the 24-hour clock.
QString HourFolder(const QString& base, TDateTime time);
// base/yyyy/MM/dd.
QString DayFolder(const QString& base, TDateTime time);
