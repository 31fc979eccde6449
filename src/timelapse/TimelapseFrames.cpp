/*
 * Finds a camera's saved pictures between two agency times in a tree of year, month and day
 * folders. Constructing a TTimelapseSource only collects the day folders within the dates; the
 * pictures are listed when FramesOfDay is called for a day. That call filters them by minute,
 * sorts them and drops second copies. ListTimelapseFrames joins the days in the order they were
 * collected, which is already the order of time.
 */
#include "timelapse/TimelapseFrames.h"

#include "browser/SavedPictures.h"
#include "timelapse/TimelapseRequest.h"

#include <QDir>
#include <algorithm>

namespace {
// The numbered sub-folders of folder whose names have exactly digits digits, ascending, with
// their numbers.
std::vector<std::pair<int, QString>> NumberedFolders(const QString& folder, int digits) {
    const QDir dir(folder);
    std::vector<std::pair<int, QString>> found;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // With a fixed number of digits, name order is number order: 09 comes before 10, while 9
        // and 010 are left out.
        if (name.size() != digits)
            continue;
        if (std::all_of(name.begin(), name.end(),
                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            found.emplace_back(name.toInt(), dir.filePath(name));
    }
    return found;
}

QDate DateOf(TDateTime time) {
    return DateTimeToQDateTime(time).date();
}

// The pictures directly inside folder that name a time of day and of the minute range.
void AddPictures(const QString& folder, QDate day, qint64 fromMinute, qint64 toMinute,
                 std::vector<TTimelapseFrame>& frames) {
    for (TFileListRec& picture : ListPictures(folder)) {
        const qint64 minute = TimelapseMinute(picture.DateTime);
        // A picture whose time is of another day than its folder is dropped, so the days can be
        // joined without sorting again. Both end minutes count in full: with an end of 12:30, a
        // picture of 12:30:59 goes in.
        if (DateOf(picture.DateTime) == day && minute >= fromMinute && minute <= toMinute)
            frames.push_back({std::move(picture.Path), picture.DateTime});
    }
}

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

TTimelapseSource::TTimelapseSource(const QString& imageFolder, const QString& camera,
                                   TDateTime from, TDateTime to)
    : FFromMinute(TimelapseMinute(from)), FToMinute(TimelapseMinute(to)) {
    const QDate first = DateOf(from);
    const QDate last = DateOf(to);
    // Leaves the source without days. With an empty camera the path below would name the image
    // folder itself, with an empty image folder one at the root.
    if (imageFolder.isEmpty() || camera.isEmpty() || first > last)
        return;
    const QString cameraFolder = imageFolder + QLatin1Char('/') + camera;
    for (const auto& [year, yearFolder] : NumberedFolders(cameraFolder, 4)) {
        if (year < first.year() || year > last.year())
            continue;
        for (const auto& [month, monthFolder] : NumberedFolders(yearFolder, 2)) {
            for (const auto& [day, dayFolder] : NumberedFolders(monthFolder, 2)) {
                const QDate date(year, month, day);
                // Folders such as 02/30 name no date. The year test above is coarse; this one cuts
                // the first and last year to the day.
                if (date.isValid() && date >= first && date <= last)
                    FDays.push_back({date, dayFolder});
            }
        }
    }
}

std::vector<TTimelapseFrame> TTimelapseSource::FramesOfDay(int index) const {
    // An index out of range throws std::out_of_range, a negative one too, as the cast makes it
    // huge.
    const TDay& day = FDays.at(static_cast<size_t>(index));
    std::vector<TTimelapseFrame> frames;
    // The minute folders first: of a picture saved twice, the tile's copy is kept.
    for (const auto& [hour, hourFolder] : NumberedFolders(day.Folder, 2))
        if (hour <= 23)
            AddPictures(hourFolder, day.Date, FFromMinute, FToMinute, frames);
    AddPictures(day.Folder, day.Date, FFromMinute, FToMinute, frames);

    // Stable, so that of two copies with equal time and name the one from the hour folder stays in
    // front and is the one unique keeps.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const TTimelapseFrame& a, const TTimelapseFrame& b) {
                         if (a.Time != b.Time)
                             return a.Time < b.Time;
                         return FileNameOf(a.Path) < FileNameOf(b.Path);
                     });
    // One name is one picture: its copies lie next to each other now.
    frames.erase(std::unique(frames.begin(), frames.end(),
                             [](const TTimelapseFrame& a, const TTimelapseFrame& b) {
                                 return FileNameOf(a.Path) == FileNameOf(b.Path);
                             }),
                 frames.end());
    return frames;
}

std::vector<TTimelapseFrame> ListTimelapseFrames(const QString& imageFolder, const QString& camera,
                                                 TDateTime from, TDateTime to) {
    const TTimelapseSource source(imageFolder, camera, from, to);
    std::vector<TTimelapseFrame> frames;
    for (int day = 0; day < source.DayCount(); ++day) {
        std::vector<TTimelapseFrame> ofDay = source.FramesOfDay(day);
        frames.insert(frames.end(), std::make_move_iterator(ofDay.begin()),
                      std::make_move_iterator(ofDay.end()));
    }
    return frames;
}
