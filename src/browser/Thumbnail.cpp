/*
 * Turns a saved file into a fixed-size picture, with an empty result for a vanished file and an
 * error text for an unreadable one.
 */
#include "browser/Thumbnail.h"

#include "camera/OrvaneAccessThumbnail.h"
#include "imaging/JpegCodec.h"
#include "store/SavedPictureRead.h"

TThumbnailResult GetThumbnail(const QString& path) {
    const TSavedPictureBytes file = ReadSavedPicture(path);
    // Removed meanwhile: gone, not broken.
    if (file.Gone)
        return {};
    if (!file.ok())
        return {{}, path + QStringLiteral(": ") + file.Error};
    TJpegDecodeResult decoded = DecodeJpegAtLeast(file.Bytes, kFileIconSize);
    if (!decoded.ok())
        return {{}, decoded.Error};
    // A 640 x 480 picture decoded at 1/8 is already 80 x 60 and skips the stretching.
    if (decoded.Picture.size() == kFileIconSize)
        return {std::move(decoded.Picture), {}};
    return {StretchByDropping(decoded.Picture, kFileIconSize), {}};
}
