#pragma once
// Which saved files the saved image viewer shows, and reading them.
#include <QImage>
#include <QString>
#include <optional>

// The viewer shows camera pictures only: 640 pixels wide, any height.
constexpr int kViewerWidth = 640;
constexpr int kViewerHeight = 480;

// The file exists and its extension is ".jpg" exactly as written (a ".JPG" file is not shown).
bool IsViewerFile(const QString& path);

// The decoded picture (Format_BGR888) when it is 640 pixels wide. A file that cannot be read or
// decoded writes the error-log line logName; a picture of another width is refused silently.
std::optional<QImage> LoadViewerPicture(const QString& path, const QString& logName);
