#pragma once
// The folder beside the camera folders that keeps the pictures around each eruption bulletin: it
// is no camera's, and no deletion rule takes its pictures.
#include "common/DateTime.h"

#include <QString>
#include <string_view>

inline constexpr std::string_view kEruptionFolderName = "噴火";

inline QString EruptionFolderName() {
    return QString::fromUtf8(kEruptionFolderName.data(),
                             static_cast<qsizetype>(kEruptionFolderName.size()));
}

// imageFolder/噴火/<yyyyMMdd_hhmm> <volcano>: one eruption's pictures, the time on the agency's
// clock. volcano must be a checked folder name.
inline QString EruptionEventFolder(const QString& imageFolder, const QString& volcano,
                                   TDateTime eruption) {
    return imageFolder + QLatin1Char('/') + EruptionFolderName() + QLatin1Char('/') +
           FormatDateTime(QStringLiteral("yyyyMMdd_hhmm"), eruption) + QLatin1Char(' ') + volcano;
}
