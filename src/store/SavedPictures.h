#pragma once
// Reading the saved picture tree: image folder / camera / yyyy / MM / dd, the hourly archive
// pictures in the day folder and the downloaded ones in its hour folders.
#include "common/DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One listed picture.
struct TFileListRec {
    QString Path;           // full path of the picture file
    QString Caption;        // its time as "hh:mm:ss"
    TDateTime DateTime = 0; // from the first 14 characters of the file name
};
using PFileListRec = TFileListRec*;

// The camera folders directly inside imageFolder, by ascending catalogue number (volNo of the
// folder's name); names the catalogue does not know (-1) come first. Equal numbers go by name.
// The eruption folder and the day summaries' folder are no camera's and are not among them.
QStringList CameraFolderNames(const QString& imageFolder,
                              const std::function<int(const QString&)>& volNo);

// The folder of one listing: the hour folder in every-2-minutes mode, else the day folder.
QString ListingFolder(const QString& imageFolder, const QString& camera, TDateTime time,
                      bool every2min);

// The time at the start of a picture's file name (yyyyMMddhhmmss); 0 when there is none.
TDateTime PictureTimeOf(const QString& fileName);

// The files directly inside folder whose names end in ".jpg" in any case and begin with a valid
// time, oldest first (equal times by name). Subfolders are not entered.
std::vector<TFileListRec> ListPictures(const QString& folder);
