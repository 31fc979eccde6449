#pragma once
// One read of the whole image folder: the program's own pictures with their times and sizes, for
// the retention rules, and the size and picture count of everything, for the settings dialog.
// A picture is held as a small record, not by its path, so that half a million of them take a
// few megabytes.
#include "common/DateTime.h"
#include "store/TreeWalk.h"

#include <QString>
#include <QtGlobal>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <vector>

struct TPictureRecord {
    TDateTime Time = 0; // from the name, Japan time
    qint64 Bytes = 0;
    quint32 Folder = 0; // index into the scan's Folders
};

struct TImageFolderScan {
    std::filesystem::path Root; // the image folder, links in its own path resolved
    // The folders that hold the pictures below, each once.
    std::vector<std::filesystem::path> Folders;
    // The program's pictures at their own places in the camera folders; the eruption folder's
    // copies are not among them.
    std::vector<TPictureRecord> Pictures;
    TDateTime Newest = 0; // the newest of those pictures, kept in Pictures or not; 0: none
    // Every file below the image folder, and every ".jpg" file (any case) below it, each once
    // however many hard links it has there.
    qint64 TotalBytes = 0;
    int TotalPictures = 0;
    // Of those, the ones in the eruption folder (each once there too): mostly hard links to the
    // camera folders' pictures.
    qint64 EruptionBytes = 0;
    int EruptionPictures = 0;
    // Camera and dated folders that could not be read: their pictures are unknown.
    std::vector<TUnreadEntry> Unread;
    bool Complete = false; // the folder was there and read to its end
};

// Links are never followed. onEntry, when set, is called for every entry read. keep, when set,
// chooses by their times the pictures that are kept in Pictures (the totals count them all).
TImageFolderScan ScanImageFolder(const QString& imageFolder, const std::stop_token& stop = {},
                                 const std::function<void()>& onEntry = {},
                                 const std::function<bool(TDateTime)>& keep = {});

// The totals and the newest picture alone: no picture is kept.
TImageFolderScan CountImageFolder(const QString& imageFolder, const std::stop_token& stop = {});
