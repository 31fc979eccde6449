#pragma once
// Walking a folder tree on the file system's own byte names, so that every name, whatever its
// encoding, can be removed again. Links are reported but never entered, and a folder that cannot
// be read is reported and passed over: the walk goes on with the rest.
#include <QString>
#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

struct TWalkEntry {
    const std::filesystem::directory_entry& Entry;
    // The entry itself: a link is a link here, not what it points to.
    const std::filesystem::file_status& Status;
    // Names from the walk's root down to the entry, the entry's own name last.
    std::span<const std::string> Names;
};

struct TUnreadEntry {
    std::filesystem::path Path;
    QString Message;
};

struct TWalkVisitor {
    // Every entry below the root. For a folder (never a link), true enters it.
    std::function<bool(const TWalkEntry&)> Visit;
    // A folder whose content could not be read, or not to its end, or an entry whose kind could
    // not be read; names lead to it. What has vanished meanwhile is not reported.
    std::function<void(const TUnreadEntry&, std::span<const std::string> names)> Unread;
};

// Depth first from root, which must be a folder. False when stop was requested before the end.
bool WalkTree(const std::filesystem::path& root, const std::stop_token& stop,
              const TWalkVisitor& visitor);

// A path as text for the logs and the user; bytes that are not UTF-8 show as replacement marks.
QString PathText(const std::filesystem::path& path);
// A path given as text, as the file system's bytes.
std::filesystem::path TextPath(const QString& text);

// The image folder as the root of a walk: links in its own path resolved, since the user chose it.
std::filesystem::path ImageFolderRoot(const QString& imageFolder);
