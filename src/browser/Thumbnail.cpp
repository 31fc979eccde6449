#include "browser/Thumbnail.h"

#include "camera/OrvaneAccessThumbnail.h"
#include "imaging/JpegCodec.h"

#include <QFile>
#include <QFileInfo>

TThumbnailResult GetThumbnail(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Removed between the test above and the opening: gone, not broken.
        if (!QFileInfo::exists(path))
            return {};
        return {{}, file.errorString()};
    }
    TJpegDecodeResult decoded = DecodeJpegAtLeast(file.readAll(), kFileIconSize);
    if (!decoded.ok())
        return {{}, decoded.Error};
    if (decoded.Picture.size() == kFileIconSize)
        return {std::move(decoded.Picture), {}};
    return {StretchByDropping(decoded.Picture, kFileIconSize), {}};
}
