/*
 * Picks the files the viewer may open by their name, and loads one at full size, logging what
 * could not be read or decoded.
 */
#include "browser/ViewerPicture.h"

#include "common/ErrorLog.h"
#include "imaging/JpegCodec.h"
#include "store/SavedPictureRead.h"

#include <QFileInfo>

bool IsViewerFile(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString name = QFileInfo(path).fileName();
    // The last dot decides: "a.b.jpg" gives ".jpg" and passes, "a.jpg.bak" gives ".bak" and fails.
    // A name without a dot gives -1 and is refused.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot) == QStringLiteral(".jpg");
}

std::optional<QImage> LoadViewerPicture(const QString& path, const QString& logName) {
    const TSavedPictureBytes file = ReadSavedPicture(path);
    if (!file.ok()) {
        WriteErrorLog(logName, path + QStringLiteral(": ") +
                                   (file.Gone ? QStringLiteral("the file is gone") : file.Error));
        return std::nullopt;
    }
    TJpegDecodeResult decoded = DecodeJpeg(file.Bytes);
    if (!decoded.ok()) {
        WriteErrorLog(logName, decoded.Error);
        return std::nullopt;
    }
    if (decoded.Picture.width() != kViewerWidth)
        return std::nullopt;
    return std::move(decoded.Picture);
}
