/*
 * Turns downloaded bytes into a finished picture record. LoadDownloadedJpg refuses short replies
 * and turns exceptions into a logged false; PrepareDownloadedPicture decodes, makes the thumbnail,
 * keeps the bytes and saves the file if asked.
 */
#include "camera/OrvaneAccessPicture.h"

#include "camera/OrvaneAccessThumbnail.h"
#include "common/ErrorLog.h"
#include "imaging/JpegCodec.h"
#include "settings/Settings.h"
#include "store/DatedFolders.h"

TPictureHandling PictureHandlingFromSettings(const QString& volName) {
    // The fetch thread calls this for each picture, so a changed setting applies from the next
    // picture on.
    TSettings& settings = Settings();
    return {settings.SmallBitmapAutoLevels, settings.ImageAutoSave, settings.ImageFolder.get(),
            volName};
}

void PrepareDownloadedPicture(TImageListRec& rec, const QByteArray& bytes,
                              const TPictureHandling& handling) {
    const TJpegDecodeResult decoded = DecodeJpeg(bytes);
    // Thrown before rec is changed, so bytes that do not decode leave no thumbnail and no file.
    if (!decoded.ok())
        throw EPictureError(decoded.Error);
    rec.SmallBitmap = handling.AutoLevels
                          ? AutoLevelledThumbnail(decoded.Picture, kThumbnailSize,
                                                  QStringLiteral("TOrvaneAccess.DoAutoLevels"))
                          : StretchByDropping(decoded.Picture, kThumbnailSize);
    rec.LargeJpeg = bytes;
    // Kept for the record's life: without the room the download grew into.
    rec.LargeJpeg.squeeze();
    // A picture whose name cannot be a file is still shown; it is only not saved.
    if (handling.AutoSave)
        rec.FullPath = SavePictureFile(
            {handling.ImageFolder, handling.VolName, rec.Filename, rec.DataTime}, &HourFolder,
            bytes, TExistingPicture::Keep, QStringLiteral("TOrvaneAccess.LoadJpg"));
}

bool LoadDownloadedJpg(TImageListRec& rec, const QByteArray& bytes,
                       const TPictureHandling& handling) {
    // This failure sets no reason, so a cycle that delivered nothing before it shows "画像なし".
    if (bytes.size() < kMinPictureBytes)
        return false;
    try {
        PrepareDownloadedPicture(rec, bytes, handling);
        return true;
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TOrvaneAccess.LoadJpg"), QString::fromUtf8(e.what()));
        // Only the path is reset; a thumbnail and bytes set before the failure stay in rec, so a
        // caller must go by the result.
        rec.FullPath.clear();
        return false;
    }
}
