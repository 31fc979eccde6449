#pragma once
// Deleting saved pictures: what goes is worked out first (so that the user can be asked with the
// number and the size, and the rules can choose), then removed. Both steps work on the file
// system's own byte names. Nothing outside the plan's root is touched: links are never followed,
// a folder reached through a link is not entered, and every file that stays behind is reported.
// Serves the browser's delete buttons, the retention rules and the deletion at exit.
#include "common/DateTime.h"
#include "store/TreeWalk.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <set>
#include <stop_token>
#include <vector>

enum class TDeleteRefusal {
    None,
    NoFolder,      // the camera folder or the folder to delete does not exist
    OutsideCamera, // the folder is not inside the camera's folder
    ThroughLink,   // the camera folder, or a folder on the way to the target, is a link
};

struct TPlannedFile {
    std::filesystem::path Path; // a link is removed as a link
    qint64 Bytes = 0;
    bool Picture = false; // a ".jpg" file (any case)
};

struct TDeletePlan {
    std::filesystem::path Root;                 // everything below lies inside it
    std::vector<TPlannedFile> Files;            // files to remove, in the order of removal
    std::vector<std::filesystem::path> Folders; // removed once empty, deeper ones first
    std::vector<TUnreadEntry> Unread;           // folders whose content could not be looked at
    int Pictures = 0;                           // of Files, the pictures
    qint64 Bytes = 0;                           // the size of Files together
    TDeleteRefusal Refusal = TDeleteRefusal::None;

    void Add(TPlannedFile file);
};

// Folders left empty by a plan's files: from each file's folder up to, not including, a folder
// that stays.
class TEmptiedFolders {
public:
    void AddUpTo(const std::filesystem::path& file, const std::filesystem::path& stays);
    void Add(const std::filesystem::path& folder) { FFolders.insert(folder); }
    // Deeper folders first, so that each is empty when its turn comes.
    std::vector<std::filesystem::path> DeepestFirst() const;

private:
    std::set<std::filesystem::path> FFolders;
};

// Everything inside folder and the folder itself. folder must lie below the camera folder
// imageFolder/camera and be reached from it without a link. Both plans below refuse the eruption
// folder as a camera (OutsideCamera).
TDeletePlan PlanFolderDelete(const QString& imageFolder, const QString& camera,
                             const QString& folder, const std::stop_token& stop = {});

// Every picture of the camera whose time (from its file name) is before time, by the retention
// rules' names: the program's own pictures at their own places in the camera's dated folders,
// and the folders they leave empty. Links, files that only look like pictures (another letter
// case, another folder, the camera folder itself) and everything else stay.
TDeletePlan PlanDeleteBefore(const QString& imageFolder, const QString& camera, TDateTime time,
                             const std::stop_token& stop = {});

// What the program wrote into the image folder: its pictures at their own places in the camera
// folders, then the dated folders and the camera folders themselves once empty. A camera folder
// is a folder of the image folder that holds dated folders or whose name isCatalogued; the
// eruption folder, links and every other file and folder stay.
TDeletePlan PlanProgramTreeDelete(const QString& imageFolder,
                                  const std::function<bool(const QString&)>& isCatalogued,
                                  const std::stop_token& stop = {});

struct TDeleteOutcome {
    int Deleted = 0;         // files removed
    int DeletedPictures = 0; // of those, pictures
    qint64 DeletedBytes = 0;
    int Failed = 0; // files that could not be removed, folders and entries that could not be read
};

// Removes the plan's files, then its folders that are empty by then. A file that cannot be
// removed, one whose folder has become a link since the plan was made and each folder or entry
// that could not be read are each logged under logName and counted as failed; a file that is gone
// already is not. Stops early when stop is requested.
TDeleteOutcome ExecuteDeletePlan(const TDeletePlan& plan, const QString& logName,
                                 const std::stop_token& stop = {});

// Megabytes with one decimal, as the question to the user shows them.
QString MegabytesText(qint64 bytes);
