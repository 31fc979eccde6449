#pragma once
// Reading the camera page: the agency lists a camera's recent pictures as the elements of the
// array file_array, one per line.
#include <QString>
#include <QStringList>
#include <optional>

// The file name a picture line lists (the text after "gazo/" up to a quote and semicolon), or
// nothing when the line does not begin with "file_array[" (any case).
std::optional<QString> PictureLineName(const QString& line);

// True when the name's extension, from its last ".", is exactly ".jpg".
bool HasJpgExtension(const QString& name);

// The names of the page's picture lines with the extension ".jpg", in page order.
QStringList CameraPagePictureNames(const QStringList& lines);
