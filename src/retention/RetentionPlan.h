#pragma once
// The retention rules: which of the program's pictures go. A picture's age is its name's time
// against now, both on the agency's clock.
#include "deletion/DeletePlan.h"
#include "store/ImageFolderScan.h"

#include <optional>

struct TRetentionRules {
    int Days = 0;  // pictures older than this many days go; 0: kept for ever
    int MaxMB = 0; // the pictures are kept within this many megabytes; 0: no cap
    bool Active() const { return Days > 0 || MaxMB > 0; }
};

// Pictures taken before this time are older than Days days; 0 (none) when Days is 0.
TDateTime RetentionOldest(TDateTime now, TRetentionRules rules);

// Whether now can be trusted to tell the pictures' ages: not earlier than a day before the
// newest picture and not later than a day after it. A clock set years ahead would otherwise make
// every picture old. True when there is no picture (newest 0).
bool RetentionClockPlausible(TDateTime now, TDateTime newest);

// What a pass deletes, as a rule on the pictures' times and the folders where they lie.
struct TRetentionPlan {
    // Pictures named before this go, by age; 0: none by age.
    TDateTime Before = 0;
    // Pictures named at or before this go, by size: the oldest across all cameras, those of one
    // second together.
    std::optional<TDateTime> UpTo;
    // The scan's folders (indexes) holding pictures that go, the folder of the oldest first.
    std::vector<quint32> Folders;
    int Pictures = 0; // that go
    qint64 Bytes = 0; // that go
    // Days is set but the clock is not plausible: nothing goes by age.
    bool AgeSkipped = false;

    bool GoesByAge(TDateTime time) const { return Before != 0 && time < Before; }
    bool Goes(TDateTime time) const { return GoesByAge(time) || (UpTo && time <= *UpTo); }
};

// What the removal of a plan did: everything, and the pictures by the rule that took them (one
// old enough for the age rule counts there, whatever the cap).
struct TRetentionDeleted {
    TDeleteOutcome All; // the pictures and the folders left empty, and every failure
    TDeleteOutcome ByAge;
    TDeleteOutcome ByCap;
};

// Every picture older than Days days, then, while the rest take more than MaxMB megabytes, the
// oldest of the rest across all cameras. Sorts the scan's pictures by time.
TRetentionPlan PlanRetention(TImageFolderScan& scan, TDateTime now, TRetentionRules rules);

// Removes the plan's pictures folder by folder, reading each folder again (the scan keeps no
// names), then the folders they leave empty up to, not including, their camera folder. Only the
// program's own pictures at their own places go, as the scan found them. The scan's unread
// folders, and files that cannot be removed, are each logged under logName and counted as
// failed. Stops early when stop is requested.
TRetentionDeleted ExecuteRetentionPlan(const TImageFolderScan& scan, const TRetentionPlan& plan,
                                       const QString& logName, const std::stop_token& stop = {});
