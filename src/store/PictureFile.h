#pragma once
// Writing a downloaded picture into the saved picture tree: image folder, camera, dated folder,
// file name. Shared by the tiles' download threads and the hourly archiver.
#include "common/DateTime.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

// Shorter downloads are error pages or cut-off files, not pictures.
constexpr qsizetype kMinPictureBytes = 1000;

// A picture that cannot be decoded or saved; the message is for the error log.
class EPictureError : public std::runtime_error {
public:
    explicit EPictureError(const QString& message);
};

struct TPicturePlace {
    QString ImageFolder;
    QString VolName;  // the camera's folder under ImageFolder
    QString FileName; // as the camera page lists it
    TDateTime Time;   // the picture's own time, which names the dated folders
};

// The dated folders below the camera's folder: HourFolder or DayFolder.
using TDatedFolder = QString (*)(const QString& base, TDateTime time);

enum class TExistingPicture { Keep, Replace };

// Writes bytes unchanged as ImageFolder/datedFolder(VolName, Time)/FileName, under a temporary
// name renamed into place, so that a failed write never leaves a cut-off file behind. A file
// already there is kept or replaced as asked. Returns the file's path. With no image folder, or
// a camera or file name that would leave its folder, nothing is written: one log line under
// logName and an empty path. While the free-space guard stops saving, nothing is written either:
// an empty path, without a log line. Throws EPictureError when the folder or the file cannot be
// made.
QString SavePictureFile(const TPicturePlace& place, TDatedFolder datedFolder,
                        const QByteArray& bytes, TExistingPicture existing, const QString& logName);
