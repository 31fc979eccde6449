/*
 * Asks the file system for free space, climbing from a folder that is not there yet to its nearest
 * existing parent.
 */
#include "store/FreeSpace.h"

#include "store/TreeWalk.h"

#include <QDir>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::optional<qint64> FreeBytesOf(const QString& folder) {
    if (folder.isEmpty())
        return std::nullopt;
    fs::path path = TextPath(QDir::cleanPath(QDir(folder).absolutePath()));
    for (;;) {
        std::error_code error;
        const fs::space_info space = fs::space(path, error);
        if (!error)
            return static_cast<qint64>(space.available);
        // The root is its own parent, so climbing on from it would never end.
        if (error != std::errc::no_such_file_or_directory || !path.has_relative_path())
            return std::nullopt;
        path = path.parent_path();
    }
}
