#pragma once
// Which picture of a camera page the hourly archiver keeps: the earliest of the current hour.
#include "common/DateTime.h"

#include <QString>
#include <QStringList>
#include <optional>

struct THourPicture {
    QString Name;   // the file name as the page lists it
    TDateTime Time; // read from its first 14 characters
};

// Of the page's ".jpg" picture lines, the one whose time is the earliest at or after hourStart
// and before limit; of several with that time, the first in page order. Names without a valid
// time are never chosen. Nothing when no picture qualifies.
std::optional<THourPicture> PickHourPicture(const QStringList& lines, TDateTime hourStart,
                                            TDateTime limit);
