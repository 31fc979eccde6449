#pragma once
// The saved pictures of one camera in a range of agency times, in time order (a timelapse's
// frames, a day's summary), from its minute folders (image folder/camera/yyyy/MM/dd/hh) and its
// hourly archive pictures (image folder/camera/yyyy/MM/dd). A picture saved in both places counts
// once. Read on the file system's own byte names, so that a name in any encoding is found; folders
// that are links are not entered.
#include "common/DateTime.h"

#include <QDate>
#include <QString>
#include <filesystem>
#include <vector>

// The minute a time falls in, counted from a fixed start: times of one minute give one number.
qint64 PictureMinute(TDateTime time);

struct TStoredPicture {
    // Whatever lies under a picture's name: the reading decides whether it is one.
    std::filesystem::path Path;
    TDateTime Time = 0;  // from the first 14 characters of the file name
    bool Hourly = false; // the hourly archive's, in the day folder itself
};

// Finds the pictures day by day, so that a range of years is never held in memory at once.
class TPictureRange {
public:
    // from and to are read to the minute, both included (as a timelapse asks). Lists the day
    // folders of the range that exist; camera must be a checked folder name.
    TPictureRange(const QString& imageFolder, const QString& camera, TDateTime from, TDateTime to);

    int DayCount() const { return static_cast<int>(FDays.size()); }
    QDate Day(int index) const { return FDays[static_cast<size_t>(index)].Date; }
    // The pictures of one day folder of the range, oldest first (equal times by name). Only names
    // that begin with a time of that day count, so that the days together stay in order.
    std::vector<TStoredPicture> PicturesOfDay(int index) const;

private:
    struct TDay {
        QDate Date;
        std::filesystem::path Folder;
    };

    std::vector<TDay> FDays;
    qint64 FFromMinute = 0;
    qint64 FToMinute = 0;
};

// Every picture of the range at once.
std::vector<TStoredPicture> ListPictureRange(const QString& imageFolder, const QString& camera,
                                             TDateTime from, TDateTime to);
