#pragma once
// The dated folders of the saved picture tree.
#include "common/DateTime.h"

#include <QString>

// base/yyyy/MM/dd/hh of the given time, hour on the 24-hour clock.
QString HourFolder(const QString& base, TDateTime time);
// base/yyyy/MM/dd.
QString DayFolder(const QString& base, TDateTime time);
