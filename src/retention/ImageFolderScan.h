#pragma once
// One read of the whole image folder: the program's own pictures with their times and sizes, for
// the retention rules, and the size and picture count of everything, for the settings dialog.
#include "dates/DateTime.h"
#include "deletion/TreeWalk.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <vector>

struct TScannedPicture {
    std::filesystem::path Path;
    TDateTime Time = 0; // from the name, Japan time
    qint64 Bytes = 0;
};

struct TImageFolderScan {
    std::filesystem::path Root; // the image folder, links in its own path resolved
    // The program's pictures at their own places in the camera folders; the eruption folder's
    // copies are not among them.
    std::vector<TScannedPicture> Pictures;
    qint64 TotalBytes = 0; // every file below the image folder
    int TotalPictures = 0; // every ".jpg" file (any case) below it
    // Camera and dated folders that could not be read: their pictures are unknown.
    std::vector<TUnreadEntry> Unread;
    bool Complete = false; // the folder was there and read to its end
};

// Links are never followed. onEntry, when set, is called for every entry read. keep, when set,
// chooses by their times the pictures that are kept in Pictures (the totals count them all).
TImageFolderScan ScanImageFolder(const QString& imageFolder, const std::stop_token& stop = {},
                                 const std::function<void()>& onEntry = {},
                                 const std::function<bool(TDateTime)>& keep = {});
