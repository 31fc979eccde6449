#pragma once
// The folder beside the camera folders that keeps each camera's day summaries (keogram and day
// sheet, PNG): it is no camera's, and no deletion rule takes its files, which stay when the
// pictures they were made from are gone.
#include <QDate>
#include <QString>
#include <string_view>

inline constexpr std::string_view kDaySummaryFolderName = "日別";

inline QString DaySummaryFolderName() {
    return QString::fromUtf8(kDaySummaryFolderName.data(),
                             static_cast<qsizetype>(kDaySummaryFolderName.size()));
}

// imageFolder/日別/camera. camera must be a checked folder name.
inline QString DaySummaryCameraFolder(const QString& imageFolder, const QString& camera) {
    return imageFolder + QLatin1Char('/') + DaySummaryFolderName() + QLatin1Char('/') + camera;
}

enum class TDaySummaryKind { Keogram, Sheet };

// "yyyyMMdd_keogram.png" or "yyyyMMdd_sheet.png" of an agency day.
inline QString DaySummaryFileName(QDate day, TDaySummaryKind kind) {
    return day.toString(QStringLiteral("yyyyMMdd")) + (kind == TDaySummaryKind::Keogram
                                                           ? QStringLiteral("_keogram.png")
                                                           : QStringLiteral("_sheet.png"));
}

inline QString DaySummaryPath(const QString& imageFolder, const QString& camera, QDate day,
                              TDaySummaryKind kind) {
    return DaySummaryCameraFolder(imageFolder, camera) + QLatin1Char('/') +
           DaySummaryFileName(day, kind);
}
