/*
 * Takes a picture from its bytes to its file in the dated tree. Refusals come first and return an
 * empty path before anything is created: no image folder, an unfit name, too little room. After
 * that, a failure to make the folder or the file throws.
 */
#include "store/PictureFile.h"

#include "common/ErrorLog.h"
#include "store/FreeSpaceGuard.h"
#include "store/SafeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

// The message is stored as UTF-8, so what() must be read back as UTF-8.
EPictureError::EPictureError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()) {}

QString SavePictureFile(const TPicturePlace& place, TDatedFolder datedFolder,
                        const QByteArray& bytes, TExistingPicture existing,
                        const QString& logName) {
    if (place.ImageFolder.isEmpty()) {
        // An empty image folder names no folder: saving would write below the file system root.
        WriteErrorLog(logName, QStringLiteral("Picture not saved: no image folder is set"));
        return {};
    }
    for (const QString& name : {place.VolName, place.FileName}) {
        const QString reason = UnsafeFileNameReason(name);
        if (!reason.isEmpty()) {
            WriteErrorLog(logName, QStringLiteral("Picture not saved: ") + reason);
            return {};
        }
    }
    // Too little room on the disk: the guard has logged it once already.
    if (!MaySavePicture(place.ImageFolder))
        return {};
    // The camera's name is the base here, so datedFolder gives a relative part such as
    // cam1/2024/05/01/13.
    const QString folder =
        place.ImageFolder + QLatin1Char('/') + datedFolder(place.VolName, place.Time);
    if (!QDir().mkpath(folder))
        throw EPictureError(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString path = folder + QLatin1Char('/') + place.FileName;
    if (existing == TExistingPicture::Keep && QFileInfo::exists(path))
        return path;
    QSaveFile file(path);
    // The order matters: commit, which renames the temporary file into place, is reached only
    // after a full write. Without it QSaveFile drops the temporary file and an older picture
    // stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EPictureError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return path;
}
