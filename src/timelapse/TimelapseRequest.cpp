/*
 * Maps file extensions to export formats and back, and checks a request's camera, range and frame
 * rate in that order, reporting the first problem found.
 */
#include "timelapse/TimelapseRequest.h"

#include "store/CameraFolderName.h"
#include "store/PictureRange.h"

#include <QFileInfo>

bool TimelapseFormatOfFile(const QString& path, TTimelapseFormat& format) {
    // Only what follows the last dot counts: a.mp4.GIF is a GIF, and a name without a dot returns
    // false with format left as it was.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp4"))
        format = TTimelapseFormat::Mp4;
    else if (suffix == QLatin1String("gif"))
        format = TTimelapseFormat::Gif;
    else
        return false;
    return true;
}

QString TimelapseExtension(TTimelapseFormat format) {
    return format == TTimelapseFormat::Gif ? QStringLiteral(".gif") : QStringLiteral(".mp4");
}

bool IsTimelapseCamera(const QString& camera) {
    return IsCameraFolderName(camera);
}

QString TimelapseRequestProblem(const TTimelapseRequest& request) {
    if (const QString reason = CameraFolderNameProblem(request.Camera); !reason.isEmpty())
        return QStringLiteral("camera: ") + reason;
    if (request.From <= 0 || request.To <= 0)
        return QStringLiteral("the range needs a from and a to time");
    // Compared by the minute, as the range is read: 12:30:40 to 12:30:10 passes and means the one
    // minute 12:30.
    if (PictureMinute(request.From) > PictureMinute(request.To))
        return QStringLiteral("the from time lies after the to time");
    if (request.Fps < kTimelapseMinFps || request.Fps > kTimelapseMaxFps)
        return QStringLiteral("frames per second must be %1 to %2")
            .arg(kTimelapseMinFps)
            .arg(kTimelapseMaxFps);
    return {};
}
