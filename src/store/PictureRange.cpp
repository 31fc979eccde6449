/*
 * Lists a camera's saved pictures whose file-name time falls in a range of minutes. The
 * constructor walks the year, month and day folders once and keeps the days that lie in the range.
 * PicturesOfDay then reads one of those day folders and its hour folders afresh on each call, so
 * only the day list and the two minute bounds stay in memory. ListPictureRange joins the days; as
 * they ascend and each admits only names of its own date, the result needs no further sort.
 */
#include "store/PictureRange.h"

#include "store/PictureNames.h"
#include "store/TreeWalk.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// symlink_status looks at the last path component itself, so a link to a folder gives false. A
// missing or unreadable path gives false too, without an exception.
bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// The sub-folders of folder, not links, whose names have exactly digits digits, ascending, with
// their numbers.
std::vector<std::pair<int, fs::path>> NumberedFolders(const fs::path& folder, size_t digits) {
    std::vector<std::pair<int, fs::path>> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        // The length and digit test also keeps std::stoi below from throwing. With digits 2, "07"
        // passes as 7, while "7" and "007" are passed over.
        if (name.size() != digits ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code statusError;
        if (fs::is_directory(it->symlink_status(statusError)))
            found.emplace_back(std::stoi(name), it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

QDate DateOf(TDateTime time) {
    return DateTimeToQDateTime(time).date();
}

// Everything directly inside folder named as a picture of day and of the minute range, of any
// kind: a link or a folder under such a name is read, and refused, as a picture.
void AddPictures(const fs::path& folder, QDate day, qint64 fromMinute, qint64 toMinute, bool hourly,
                 std::vector<TStoredPicture>& pictures) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const TDateTime time = PictureNameTime(it->path().filename().native(), true);
        if (time == 0)
            continue;
        const qint64 minute = PictureMinute(time);
        // Both bounds are whole minutes, so a range ending at 12:30:00 still takes a picture of
        // 12:30:59. A picture lying in another day's folder is dropped here.
        if (DateOf(time) == day && minute >= fromMinute && minute <= toMinute)
            pictures.push_back({it->path(), time, hourly});
    }
}
} // namespace

qint64 PictureMinute(TDateTime time) {
    const qint64 seconds = DateTimeToQDateTime(time).toSecsSinceEpoch();
    // Rounds down before 1970 too, where plain division would round towards zero: -1 gives -(60 /
    // 60) = -1 and -61 gives -(120 / 60) = -2, so minute 0 does not also take in the 59 seconds
    // before it.
    return seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60);
}

TPictureRange::TPictureRange(const QString& imageFolder, const QString& camera, TDateTime from,
                             TDateTime to)
    : FFromMinute(PictureMinute(from)), FToMinute(PictureMinute(to)) {
    const QDate first = DateOf(from);
    const QDate last = DateOf(to);
    // Leaves the day list empty, so DayCount is 0 and a reversed range simply yields no pictures.
    if (imageFolder.isEmpty() || camera.isEmpty() || first > last)
        return;
    const fs::path cameraFolder = TextPath(imageFolder) / TextPath(camera);
    if (!IsRealFolder(cameraFolder))
        return;
    for (const auto& [year, yearFolder] : NumberedFolders(cameraFolder, 4)) {
        if (year < first.year() || year > last.year())
            continue;
        for (const auto& [month, monthFolder] : NumberedFolders(yearFolder, 2)) {
            for (const auto& [day, dayFolder] : NumberedFolders(monthFolder, 2)) {
                // Two digits can still name no real date, such as month 13 or 30 February; isValid
                // drops those folders.
                const QDate date(year, month, day);
                if (date.isValid() && date >= first && date <= last)
                    FDays.push_back({date, dayFolder});
            }
        }
    }
}

std::vector<TStoredPicture> TPictureRange::PicturesOfDay(int index) const {
    // at throws for an index outside the day list; a negative one becomes a huge size_t and throws
    // as well.
    const TDay& day = FDays.at(static_cast<size_t>(index));
    std::vector<TStoredPicture> pictures;
    // The minute folders first: of a picture saved twice, the tile's copy is kept.
    for (const auto& [hour, hourFolder] : NumberedFolders(day.Folder, 2))
        if (hour <= 23)
            AddPictures(hourFolder, day.Date, FFromMinute, FToMinute, false, pictures);
    AddPictures(day.Folder, day.Date, FFromMinute, FToMinute, true, pictures);

    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const TStoredPicture& a, const TStoredPicture& b) {
                         // Copies of one picture share their name and hence their time, so this
                         // order makes them neighbours, which std::unique needs. Stability keeps
                         // the hour folder's copy ahead of the day folder's.
                         if (a.Time != b.Time)
                             return a.Time < b.Time;
                         return a.Path.filename() < b.Path.filename();
                     });
    // One name is one picture: its copies lie next to each other now.
    pictures.erase(std::unique(pictures.begin(), pictures.end(),
                               [](const TStoredPicture& a, const TStoredPicture& b) {
                                   return a.Path.filename() == b.Path.filename();
                               }),
                   pictures.end());
    return pictures;
}

std::vector<TStoredPicture> ListPictureRange(const QString& imageFolder, const QString& camera,
                                             TDateTime from, TDateTime to) {
    const TPictureRange source(imageFolder, camera, from, to);
    std::vector<TStoredPicture> pictures;
    for (int day = 0; day < source.DayCount(); ++day) {
        std::vector<TStoredPicture> ofDay = source.PicturesOfDay(day);
        pictures.insert(pictures.end(), std::make_move_iterator(ofDay.begin()),
                        std::make_move_iterator(ofDay.end()));
    }
    return pictures;
}
