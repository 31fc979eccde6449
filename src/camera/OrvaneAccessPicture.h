#pragma once
// What the camera fetch thread does with a downloaded picture: decode it, make the thumbnail and
// save the file.
#include "common/ImageRec.h"
#include "store/PictureFile.h"

#include <QByteArray>
#include <QString>

struct TPictureHandling {
    bool AutoLevels = true; // level-correct the thumbnail (SmallBitmapAutoLevels)
    bool AutoSave = true;   // save the downloaded file (ImageAutoSave)
    QString ImageFolder;
    QString VolName; // the camera's folder under ImageFolder
};

// The settings values of now, for the camera volName.
TPictureHandling PictureHandlingFromSettings(const QString& volName);

// Decodes bytes, draws rec.SmallBitmap from the picture (level-corrected when so set; a
// correction failure is logged under "TOrvaneAccess.DoAutoLevels"), keeps the bytes as
// rec.LargeJpeg and, when so set, saves them unchanged as
// ImageFolder/VolName/yyyy/MM/dd/hh/Filename, keeping a file already there; rec.FullPath names
// the saved file. A camera or file name that would leave its folder
// is not saved: one log line under "TOrvaneAccess.LoadJpg", FullPath empty, no exception.
// Throws EPictureError when the bytes are no picture or the file cannot be written.
void PrepareDownloadedPicture(TImageListRec& rec, const QByteArray& bytes,
                              const TPictureHandling& handling);

// The fetch thread's work on downloaded bytes: false without a log line for fewer than 1000
// bytes; otherwise PrepareDownloadedPicture, whose failure is logged as "TOrvaneAccess.LoadJpg",
// empties rec.FullPath and gives false.
bool LoadDownloadedJpg(TImageListRec& rec, const QByteArray& bytes,
                       const TPictureHandling& handling);
