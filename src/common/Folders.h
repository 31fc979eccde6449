#pragma once
// The dated folders of the saved picture tree, and removing a folder tree.
#include "dates/DateTime.h"

#include <QString>

// base/yyyy/MM/dd/hh of the given time, hour on the 24-hour clock.
QString HourFolder(const QString& base, TDateTime time);
// base/yyyy/MM/dd.
QString DayFolder(const QString& base, TDateTime time);
// Deletes the folder and everything in it. A trailing separator is ignored; a missing folder,
// a path that is not a folder and any failure leave things as they are, without a report.
void DeleteFolderTree(const QString& path);
