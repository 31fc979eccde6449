#include "store/TreeWalk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
QString ErrorText(const std::error_code& error) {
    return QString::fromLocal8Bit(error.message());
}

bool Vanished(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory;
}
} // namespace

bool WalkTree(const fs::path& root, const std::stop_token& stop, const TWalkVisitor& visitor) {
    // One open folder per level, in a stack of its own so that a deep tree cannot exhaust the
    // call stack. names holds the names of the open folders below the root, so while a level's
    // entries are read it has one name less than there are levels.
    struct Level {
        fs::directory_iterator It;
        fs::path Folder;
    };
    std::vector<Level> levels;
    std::vector<std::string> names;
    const auto unread = [&](const fs::path& folder, const std::error_code& error) {
        if (!Vanished(error) && visitor.Unread)
            visitor.Unread({folder, ErrorText(error)}, names);
    };
    // Opens folder, whose name is the last of names (none for the root).
    const auto open = [&](const fs::path& folder) {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error) {
            unread(folder, error);
            return false;
        }
        levels.push_back({std::move(it), folder});
        return true;
    };
    open(root);
    while (!levels.empty()) {
        if (stop.stop_requested())
            return false;
        Level& level = levels.back();
        if (level.It == fs::directory_iterator()) {
            levels.pop_back();
            if (!names.empty())
                names.pop_back();
            continue;
        }
        const fs::directory_entry& entry = *level.It;
        const fs::path path = entry.path();
        std::error_code statusError;
        const fs::file_status status = entry.symlink_status(statusError);
        bool enter = false;
        names.push_back(path.filename().native());
        if (statusError)
            unread(path, statusError);
        else
            enter = visitor.Visit({entry, status, names}) && fs::is_directory(status);
        names.pop_back();
        std::error_code error;
        level.It.increment(error);
        if (error) {
            // The rest of this folder cannot be read; what was read still counts.
            unread(level.Folder, error);
            level.It = fs::directory_iterator();
        }
        if (enter) {
            names.push_back(path.filename().native());
            if (!open(path))
                names.pop_back();
        }
    }
    return true;
}

QString PathText(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

fs::path TextPath(const QString& text) {
    return fs::path(QFile::encodeName(text).toStdString());
}

fs::path ImageFolderRoot(const QString& imageFolder) {
    if (imageFolder.isEmpty())
        return {};
    const fs::path folder = TextPath(QDir::cleanPath(imageFolder));
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(folder, error);
    return error ? folder : resolved;
}
