#include "retention/RetentionPlan.h"

#include "retention/FreeSpace.h"

#include <algorithm>

namespace fs = std::filesystem;

TDateTime RetentionOldest(TDateTime now, TRetentionRules rules) {
    return rules.Days > 0 ? now - rules.Days : 0;
}

TDeletePlan PlanRetention(const TImageFolderScan& scan, TDateTime now, TRetentionRules rules) {
    TDeletePlan plan;
    plan.Root = scan.Root;
    plan.Unread = scan.Unread;
    if (!rules.Active())
        return plan;
    std::vector<const TScannedPicture*> pictures;
    pictures.reserve(scan.Pictures.size());
    qint64 kept = 0;
    for (const TScannedPicture& picture : scan.Pictures) {
        pictures.push_back(&picture);
        kept += picture.Bytes;
    }
    std::sort(pictures.begin(), pictures.end(), [](const auto* a, const auto* b) {
        return a->Time != b->Time ? a->Time < b->Time : a->Path < b->Path;
    });
    const TDateTime oldest = RetentionOldest(now, rules);
    const qint64 cap = static_cast<qint64>(rules.MaxMB) * kBytesPerMB;
    TEmptiedFolders folders;
    for (const TScannedPicture* picture : pictures) {
        const bool old = rules.Days > 0 && picture->Time < oldest;
        const bool overCap = rules.MaxMB > 0 && kept > cap;
        // Oldest first: once a picture is young enough and within the cap, so are the rest.
        if (!old && !overCap)
            break;
        plan.Add({picture->Path, picture->Bytes, true});
        kept -= picture->Bytes;
        const fs::path camera = scan.Root / *picture->Path.lexically_relative(scan.Root).begin();
        folders.AddUpTo(picture->Path, camera);
    }
    plan.Folders = folders.DeepestFirst();
    return plan;
}
