#pragma once
// Deleting saved pictures from the browser: what goes is worked out first (so that the user can
// be asked with the number and the size), then removed. Nothing outside the camera's folder is
// touched: links are never followed, and a folder reached through a link is not entered.
#include "dates/DateTime.h"

#include <QString>
#include <stop_token>
#include <vector>

enum class TDeleteRefusal {
    None,
    NoFolder,      // the camera folder or the folder to delete does not exist
    OutsideCamera, // the folder is not inside the camera's folder
    ThroughLink,   // the camera folder, or a folder on the way to the target, is a link
};

struct TDeletePlan {
    QString Root;                 // the camera folder; everything below lies inside it
    std::vector<QString> Files;   // files to remove; a link is removed as a link
    std::vector<QString> Folders; // folders to remove once empty, deeper ones first
    int Pictures = 0;             // of Files, the ".jpg" files (any case)
    qint64 Bytes = 0;             // the size of Files together
    TDeleteRefusal Refusal = TDeleteRefusal::None;
};

// Everything inside folder and the folder itself. folder must lie below the camera folder
// imageFolder/camera and be reached from it without a link.
TDeletePlan PlanFolderDelete(const QString& imageFolder, const QString& camera,
                             const QString& folder, const std::stop_token& stop = {});

// Every picture of the camera whose time (from its file name) is before time, in the day and
// hour folders or anywhere else below the camera folder, and the folders they leave empty. Links
// and files that are not pictures stay.
TDeletePlan PlanDeleteBefore(const QString& imageFolder, const QString& camera, TDateTime time,
                             const std::stop_token& stop = {});

struct TDeleteOutcome {
    int Deleted = 0; // files removed
    int Failed = 0;  // files that could not be removed, each logged
};

// Removes the plan's files, then its folders that are empty by then. A file that cannot be
// removed is logged under logName and left; so is one whose folder has become a link since the
// plan was made. Stops early when stop is requested.
TDeleteOutcome ExecuteDeletePlan(const TDeletePlan& plan, const QString& logName,
                                 const std::stop_token& stop = {});

// Megabytes with one decimal, as the question to the user shows them.
QString MegabytesText(qint64 bytes);
