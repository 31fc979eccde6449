#pragma once
// One camera's agency day (00:00 to 23:59 Japan time, as its pictures are named) at a glance, made
// from its saved pictures, the minute folders' and the hourly archive's, each picture once: the
// keogram with its activity curve, and the day sheet of its 24 hours.
#include "summary/Keogram.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <functional>

struct TDaySummaryParts {
    bool Keogram = true;
    bool Sheet = true;
};

struct TDaySummaryCallbacks {
    // Asked before each picture, from the threads that read the pictures (several at once);
    // true ends the work with nothing made.
    std::function<bool()> Cancelled;
    // A picture left out, with the reason (not a regular file, a link, too large, damaged); once
    // for each.
    std::function<void(const QString& path, const QString& reason)> Skipped;
};

struct TDaySummary {
    int Pictures = 0; // found for the day
    int Skipped = 0;  // of those, left out
    bool Cancelled = false;
    TKeogram Keogram; // null image when not asked or no picture could be read
    QImage Sheet;     // null when not asked or no picture could be read
};

// The usual time between a camera's pictures: the median of the steps between the pictures
// (seconds of the day, in order), kSummaryDefaultInterval with fewer than two. A camera with tile
// pictures gets about 120 s; one with only the hourly archive 3600 s, so that its hours are not
// taken for gaps.
constexpr int kSummaryDefaultInterval = 120;
int UsualInterval(const std::vector<qint64>& secondsOfDay);

// Whether camera has any picture on the agency day. camera must be a checked camera folder name.
bool HasPicturesOn(const QString& imageFolder, const QString& camera, QDate day);

// camera must be a checked camera folder name. Runs on the calling thread, any thread, reading the
// keogram's pictures on a few threads of its own.
TDaySummary MakeDaySummary(const QString& imageFolder, const QString& camera, QDate day,
                           TDaySummaryParts parts, const TDaySummaryCallbacks& callbacks = {});
