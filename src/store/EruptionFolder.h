#pragma once
// The folder beside the camera folders that keeps the pictures around each eruption bulletin: it
// is no camera's, and no deletion rule takes its pictures.
#include <QString>
#include <string_view>

inline constexpr std::string_view kEruptionFolderName = "噴火";

inline QString EruptionFolderName() {
    return QString::fromUtf8(kEruptionFolderName.data(),
                             static_cast<qsizetype>(kEruptionFolderName.size()));
}
