#pragma once
// Camera names and picture names come from the agency's pages and become folder and file names
// under the image folder; this decides whether one may.
#include <QString>

// Empty when name can be one path component under the image folder; otherwise why not.
// Refused: empty, "." and "..", path separators ("/" and "\"), control characters.
QString UnsafeFileNameReason(const QString& name);

inline bool IsSafeFileName(const QString& name) {
    return UnsafeFileNameReason(name).isEmpty();
}
