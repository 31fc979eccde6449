#include "store/HourPictureSave.h"

#include "imaging/JpegCodec.h"
#include "store/DatedFolders.h"

bool SaveHourPicture(const QByteArray& bytes, const TPicturePlace& place) {
    if (bytes.size() < kMinPictureBytes)
        return false;
    // An eighth of each side is enough to read every byte of the picture, at a fraction of the
    // work.
    const TJpegDecodeResult decoded = DecodeJpeg(bytes, 8);
    if (!decoded.ok())
        throw EPictureError(decoded.Error);
    return !SavePictureFile(place, &DayFolder, bytes, TExistingPicture::Replace,
                            QStringLiteral("TOrvaneHourlyAccess.LoadJpg"))
                .isEmpty();
}
