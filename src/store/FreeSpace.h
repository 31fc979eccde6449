#pragma once
// The free space of the file system that holds a folder.
#include <QString>
#include <optional>

// The megabyte of the retention settings and of the free-space messages.
constexpr qint64 kBytesPerMB = 1024 * 1024;

// Bytes this user may still write on the file system of folder, or of its nearest existing
// parent when folder does not exist yet; none when it cannot be read.
std::optional<qint64> FreeBytesOf(const QString& folder);
