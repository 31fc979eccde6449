#include "camera/OrvaneAccessPicture.h"

#include "camera/OrvaneAccessThumbnail.h"
#include "camera/SafeFileName.h"
#include "common/ErrorLog.h"
#include "common/Folders.h"
#include "common/Settings.h"
#include "imaging/JpegCodec.h"
#include "imaging/LevelCorrection.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

void savePicture(TImageListRec& rec, const QByteArray& bytes, const TPictureHandling& handling) {
    if (handling.ImageFolder.isEmpty()) {
        // An empty image folder names no folder: saving would write below the file system root.
        WriteErrorLog(QStringLiteral("TOrvaneAccess.LoadJpg"),
                      QStringLiteral("Picture not saved: no image folder is set"));
        rec.FullPath.clear();
        return;
    }
    for (const QString& name : {handling.VolName, rec.Filename}) {
        const QString reason = UnsafeFileNameReason(name);
        if (!reason.isEmpty()) {
            // The picture is still shown; only its file would land outside the image folder.
            WriteErrorLog(QStringLiteral("TOrvaneAccess.LoadJpg"),
                          QStringLiteral("Picture not saved: ") + reason);
            rec.FullPath.clear();
            return;
        }
    }
    const QString folder =
        handling.ImageFolder + QLatin1Char('/') + HourFolder(handling.VolName, rec.DataTime);
    if (!QDir().mkpath(folder))
        throw EPictureError(QStringLiteral("Cannot create the folder %1").arg(folder));
    rec.FullPath = folder + QLatin1Char('/') + rec.Filename;
    if (QFileInfo::exists(rec.FullPath))
        return;
    // Written under a temporary name and renamed, so that a failed write never leaves a cut-off
    // file that later counts as the saved picture.
    QSaveFile file(rec.FullPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EPictureError(
            QStringLiteral("Cannot write %1: %2").arg(rec.FullPath, file.errorString()));
}

} // namespace

EPictureError::EPictureError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()) {}

TPictureHandling PictureHandlingFromSettings(const QString& volName) {
    TSettings& settings = Settings();
    return {settings.SmallBitmapAutoLevels, settings.ImageAutoSave, settings.ImageFolder.get(),
            volName};
}

void PrepareDownloadedPicture(TImageListRec& rec, const QByteArray& bytes,
                              const TPictureHandling& handling) {
    TJpegDecodeResult decoded = DecodeJpeg(bytes);
    if (!decoded.ok())
        throw EPictureError(decoded.Error);
    rec.LargeBitmap = std::move(decoded.Picture);
    if (handling.AutoLevels) {
        QImage corrected = rec.LargeBitmap.copy();
        DoAutoLevels(corrected, QStringLiteral("TOrvaneAccess.DoAutoLevels"));
        rec.SmallBitmap = StretchByDropping(corrected, kThumbnailSize);
    } else {
        rec.SmallBitmap = StretchByDropping(rec.LargeBitmap, kThumbnailSize);
    }
    if (handling.AutoSave)
        savePicture(rec, bytes, handling);
}

bool LoadDownloadedJpg(TImageListRec& rec, const QByteArray& bytes,
                       const TPictureHandling& handling) {
    if (bytes.size() < kMinPictureBytes)
        return false;
    try {
        PrepareDownloadedPicture(rec, bytes, handling);
        return true;
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TOrvaneAccess.LoadJpg"), QString::fromUtf8(e.what()));
        rec.FullPath.clear();
        return false;
    }
}
