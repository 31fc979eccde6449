#pragma once
// The retention rules: which of the program's pictures go. A picture's age is its name's time
// against now, both on the agency's clock.
#include "deletion/DeletePlan.h"
#include "retention/ImageFolderScan.h"

struct TRetentionRules {
    int Days = 0;  // pictures older than this many days go; 0: kept for ever
    int MaxMB = 0; // the pictures are kept within this many megabytes; 0: no cap
    bool Active() const { return Days > 0 || MaxMB > 0; }
};

// Pictures taken before this time are older than Days days; 0 (none) when Days is 0.
TDateTime RetentionOldest(TDateTime now, TRetentionRules rules);

// Every picture older than Days days, then, while the rest take more than MaxMB megabytes, the
// oldest of the rest across all cameras. Files in the order of removal, oldest first; the
// folders they leave empty up to, not including, their camera folder. The scan's unread folders
// are carried over, to be reported.
TDeletePlan PlanRetention(const TImageFolderScan& scan, TDateTime now, TRetentionRules rules);
