/*
 * Walks the image folder once and fills all results of the scan on the way. Each regular file goes
 * through the totals, then the eruption counts, and last the test for a program picture at its own
 * place, which alone leads to Newest and Pictures. Hard links are recognised by device and inode,
 * and folder paths are stored once and referred to by index.
 */
#include "store/ImageFolderScan.h"

#include "store/EruptionFolder.h"
#include "store/PictureNames.h"
#include "store/TreeWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {
// The files met with more than one hard link, by device and inode: a file is counted once.
class TLinkedFiles {
public:
    // False when the file was met already.
    bool FirstTime(const struct stat& info) {
        // A file with a single link cannot be met twice, so it is not stored, which keeps the set
        // small. The zeroed record of a file that lstat could not read has 0 links and passes here
        // too.
        return info.st_nlink <= 1 || FSeen.insert({info.st_dev, info.st_ino}).second;
    }

private:
    struct TKey {
        dev_t Device;
        ino_t Inode;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        size_t operator()(const TKey& key) const {
            return std::hash<quint64>()(static_cast<quint64>(key.Inode) * 0x9E3779B97F4A7C15ULL ^
                                        static_cast<quint64>(key.Device));
        }
    };
    std::unordered_set<TKey, THash> FSeen;
};
} // namespace

TImageFolderScan ScanImageFolder(const QString& imageFolder, const std::stop_token& stop,
                                 const std::function<void()>& onEntry,
                                 const std::function<bool(TDateTime)>& keep) {
    TImageFolderScan scan;
    scan.Root = ImageFolderRoot(imageFolder);
    std::error_code error;
    // On this early return Complete is still false, which tells an absent folder from an empty
    // one.
    if (scan.Root.empty() || !fs::is_directory(fs::symlink_status(scan.Root, error)))
        return scan;
    // The folders' indexes by path; the walk meets the files of one folder mostly together.
    std::unordered_map<std::string, quint32> folderIndex;
    std::string lastFolder;
    quint32 lastIndex = 0;
    // Gives the index of a file's folder in scan.Folders, adding the folder when it is new. The
    // size before the push is the new index: the first folder gets 0, the second 1. The last
    // folder is remembered to spare a map lookup for each of its files.
    const auto folderOf = [&](const fs::path& file) {
        const fs::path folder = file.parent_path();
        if (!scan.Folders.empty() && folder.native() == lastFolder)
            return lastIndex;
        const auto [at, added] =
            folderIndex.try_emplace(folder.native(), static_cast<quint32>(scan.Folders.size()));
        if (added)
            scan.Folders.push_back(folder);
        lastFolder = folder.native();
        lastIndex = at->second;
        return lastIndex;
    };
    // Two sets, because a picture linked in a camera folder and in the eruption folder belongs to
    // both counts. At 200000 bytes it adds 200000 to TotalBytes once and 200000 to EruptionBytes
    // once, whichever link is met first.
    TLinkedFiles counted;
    TLinkedFiles countedInEruptions;
    scan.Complete = WalkTree(
        scan.Root, stop,
        {[&](const TWalkEntry& entry) {
             if (onEntry)
                 onEntry();
             if (fs::is_directory(entry.Status))
                 return true;
             if (!fs::is_regular_file(entry.Status))
                 return false;
             // One call for the size and the links; a file that cannot be looked at
             // counts with nothing.
             struct stat info {};
             if (::lstat(entry.Entry.path().c_str(), &info) != 0)
                 info = {};
             const qint64 bytes = static_cast<qint64>(info.st_size);
             const bool picture = IsJpgName(entry.Names.back(), true);
             if (counted.FirstTime(info)) {
                 scan.TotalBytes += bytes;
                 scan.TotalPictures += picture ? 1 : 0;
             }
             if (entry.Names.front() == kEruptionFolderName && countedInEruptions.FirstTime(info)) {
                 scan.EruptionBytes += bytes;
                 scan.EruptionPictures += picture ? 1 : 0;
             }
             // Files that are no program pictures, the eruption copies among them, end here with
             // time 0, already counted in the totals.
             const TDateTime time = ProgramPictureTime(entry.Names);
             if (time == 0)
                 return false;
             if (scan.Newest == 0 || time > scan.Newest)
                 scan.Newest = time;
             // folderOf is called for kept pictures alone, so Folders has no entry without a
             // picture. A second hard link at another valid place gets its own record, although
             // the totals skip it.
             if (!keep || keep(time))
                 scan.Pictures.push_back({time, bytes, folderOf(entry.Entry.path())});
             return false;
         },
         [&](const TUnreadEntry& unread, std::span<const std::string> names) {
             if (IsDatedFolder(names))
                 scan.Unread.push_back(unread);
         }});
    return scan;
}

TImageFolderScan CountImageFolder(const QString& imageFolder, const std::stop_token& stop) {
    return ScanImageFolder(imageFolder, stop, {}, [](TDateTime) { return false; });
}
