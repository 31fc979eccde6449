/*
 * Checks a request's camera, day and output name in that order and gives the first problem found;
 * neither the image folder nor the output's directory is looked at.
 */
#include "summary/DaySummaryRequest.h"

#include "store/CameraFolderName.h"

#include <QFileInfo>

QString DaySummaryRequestProblem(const TDaySummaryRequest& request) {
    if (const QString reason = CameraFolderNameProblem(request.Camera); !reason.isEmpty())
        return QStringLiteral("camera: ") + reason;
    if (!request.Day.isValid())
        return QStringLiteral("the day needs a date \"YYYY-MM-DD\"");
    if (QFileInfo(request.OutputPath).suffix().toLower() != QLatin1String("png"))
        return QStringLiteral("--out needs a file name ending in .png: ") + request.OutputPath;
    return {};
}
