/*
 * Decides which pictures the retention rules remove, and removes them. PlanRetention boils the
 * decision down to two time limits, Before and UpTo, and a list of folder indexes;
 * ExecuteRetentionPlan reads those folders again and applies the same limits to the names it
 * finds. The indexes point into scan.Folders, so both calls need the same scan with its folder
 * list unchanged in between.
 */
#include "retention/RetentionPlan.h"

#include "store/FreeSpace.h"
#include "store/PictureNames.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
// The clock may be this far from the newest picture, in days.
constexpr TDateTime kClockLeeway = 1.0;

void AddOutcome(TDeleteOutcome& total, const TDeleteOutcome& part) {
    total.Deleted += part.Deleted;
    total.DeletedPictures += part.DeletedPictures;
    total.DeletedBytes += part.DeletedBytes;
    total.Failed += part.Failed;
}
} // namespace

// Times count in days, so Days is subtracted directly: 30 days before 46000.5 is 45970.5.
TDateTime RetentionOldest(TDateTime now, TRetentionRules rules) {
    return rules.Days > 0 ? now - rules.Days : 0;
}

// Both ends are inclusive: with the newest picture at 100.0, a clock from 99.0 to 101.0 passes.
bool RetentionClockPlausible(TDateTime now, TDateTime newest) {
    return newest == 0 || (now >= newest - kClockLeeway && now <= newest + kClockLeeway);
}

TRetentionPlan PlanRetention(TImageFolderScan& scan, TDateTime now, TRetentionRules rules) {
    TRetentionPlan plan;
    if (!rules.Active())
        return plan;
    // An implausible clock leaves Before at 0, which turns off the age rule alone; the cap below
    // still applies.
    plan.AgeSkipped = rules.Days > 0 && !RetentionClockPlausible(now, scan.Newest);
    if (!plan.AgeSkipped)
        plan.Before = RetentionOldest(now, rules);
    std::vector<TPictureRecord>& pictures = scan.Pictures;
    if (rules.MaxMB > 0) {
        std::sort(pictures.begin(), pictures.end(),
                  [](const TPictureRecord& a, const TPictureRecord& b) { return a.Time < b.Time; });
        // Starts as the size of all listed pictures, those too old included; the loop takes each
        // one that goes off again, so the cap only claims what age has not already freed.
        qint64 kept = 0;
        for (const TPictureRecord& picture : pictures)
            kept += picture.Bytes;
        const qint64 cap = static_cast<qint64>(rules.MaxMB) * kBytesPerMB;
        // Oldest first: once a picture is young enough and within the cap, so are the rest.
        for (const TPictureRecord& picture : pictures) {
            if (!plan.Goes(picture.Time) && kept <= cap)
                break;
            // Raising UpTo makes Goes true for every picture of the same time, so these go
            // together even once the cap is met. With a cap of 10 MB and 4 MB pictures at times 1,
            // 2, 2 and 3, kept runs 16, 12, 8, 4 and only the last stays.
            if (!plan.Goes(picture.Time))
                plan.UpTo = picture.Time;
            kept -= picture.Bytes;
        }
    }
    // Each folder once, at the time of its oldest picture that goes.
    std::vector<TDateTime> oldestOf(scan.Folders.size(), 0);
    std::vector<bool> listed(scan.Folders.size(), false);
    // Without a cap the pictures have not been sorted, so the oldest time of each folder has to be
    // searched for here.
    for (const TPictureRecord& picture : pictures) {
        if (!plan.Goes(picture.Time))
            continue;
        ++plan.Pictures;
        plan.Bytes += picture.Bytes;
        if (!listed[picture.Folder] || picture.Time < oldestOf[picture.Folder]) {
            if (!listed[picture.Folder])
                plan.Folders.push_back(picture.Folder);
            listed[picture.Folder] = true;
            oldestOf[picture.Folder] = picture.Time;
        }
    }
    std::stable_sort(plan.Folders.begin(), plan.Folders.end(),
                     [&](quint32 a, quint32 b) { return oldestOf[a] < oldestOf[b]; });
    return plan;
}

TRetentionDeleted ExecuteRetentionPlan(const TImageFolderScan& scan, const TRetentionPlan& plan,
                                       const QString& logName, const std::stop_token& stop) {
    TRetentionDeleted outcome;
    TEmptiedFolders emptied;
    // The folders left empty and those that could not be read, after the pictures.
    TDeletePlan rest;
    rest.Root = scan.Root;
    rest.Unread = scan.Unread;
    for (const quint32 index : plan.Folders) {
        // Stopping here also leaves out the final step for emptied and unread folders; the counts
        // so far are returned.
        if (stop.stop_requested())
            return outcome;
        const fs::path& folder = scan.Folders[index];
        // Names from the image folder down, as the scan judged them: camera, yyyy, MM, dd[, hh].
        std::vector<std::string> names;
        // For root /p and folder /p/cam/2026/12/15 this gives cam, 2026, 12, 15.
        for (const fs::path& part : folder.lexically_relative(scan.Root))
            names.push_back(part.native());
        if (names.empty() || names.front() == "..")
            continue;
        TDeletePlan byAge;
        byAge.Root = scan.Root;
        TDeletePlan byCap;
        byCap.Root = scan.Root;
        std::error_code error;
        fs::directory_iterator it(folder, error);
        for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
            // The file name completes the path that ProgramPictureTime judges. It must come off
            // again before the continue below, or the next file would be judged one level too
            // deep.
            names.push_back(it->path().filename().native());
            std::error_code statusError;
            const fs::file_status status = it->symlink_status(statusError);
            const TDateTime time = ProgramPictureTime(names);
            names.pop_back();
            // The status is that of the entry itself, so a symbolic link is not a regular file and
            // stays.
            if (statusError || !fs::is_regular_file(status) || time == 0 || !plan.Goes(time))
                continue;
            std::error_code sizeError;
            const auto size = it->file_size(sizeError);
            (plan.GoesByAge(time) ? byAge : byCap)
                .Add({it->path(), sizeError ? 0 : static_cast<qint64>(size), true});
        }
        // A folder gone meanwhile took its pictures with it.
        if (error && error != std::errc::no_such_file_or_directory)
            rest.Unread.push_back({folder, QString::fromLocal8Bit(error.message())});
        // A picture is in only one of the two lists, so adding each part to its rule and to All
        // counts it once in each.
        const std::pair<const TDeletePlan*, TDeleteOutcome*> rules[] = {{&byAge, &outcome.ByAge},
                                                                        {&byCap, &outcome.ByCap}};
        for (const auto& [files, total] : rules) {
            const TDeleteOutcome part = ExecuteDeletePlan(*files, logName, stop);
            AddOutcome(*total, part);
            AddOutcome(outcome.All, part);
        }
        // The parent path of folder / "." is the folder itself; the second argument is its camera
        // folder, the first name below the root.
        emptied.AddUpTo(folder / ".", scan.Root / names.front());
    }
    rest.Folders = emptied.DeepestFirst();
    // Emptied and unread folders belong to neither rule, so their outcome enters All alone.
    AddOutcome(outcome.All, ExecuteDeletePlan(rest, logName, stop));
    return outcome;
}
