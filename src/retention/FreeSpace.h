#pragma once
// The free space of the file system that holds a folder.
#include <QString>
#include <optional>

// Bytes this user may still write on the file system of folder, or of its nearest existing
// parent when folder does not exist yet; none when it cannot be read.
std::optional<qint64> FreeBytesOf(const QString& folder);
