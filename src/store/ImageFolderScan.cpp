#include "store/ImageFolderScan.h"

#include "store/PictureNames.h"
#include "store/TreeWalk.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

TImageFolderScan ScanImageFolder(const QString& imageFolder, const std::stop_token& stop,
                                 const std::function<void()>& onEntry,
                                 const std::function<bool(TDateTime)>& keep) {
    TImageFolderScan scan;
    scan.Root = ImageFolderRoot(imageFolder);
    std::error_code error;
    if (scan.Root.empty() || !fs::is_directory(fs::symlink_status(scan.Root, error)))
        return scan;
    // The folders' indexes by path; the walk meets the files of one folder mostly together.
    std::unordered_map<std::string, quint32> folderIndex;
    std::string lastFolder;
    quint32 lastIndex = 0;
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
    scan.Complete =
        WalkTree(scan.Root, stop,
                 {[&](const TWalkEntry& entry) {
                      if (onEntry)
                          onEntry();
                      if (fs::is_directory(entry.Status))
                          return true;
                      if (!fs::is_regular_file(entry.Status))
                          return false;
                      std::error_code sizeError;
                      const auto size = entry.Entry.file_size(sizeError);
                      const qint64 bytes = sizeError ? 0 : static_cast<qint64>(size);
                      scan.TotalBytes += bytes;
                      if (IsJpgName(entry.Names.back(), true))
                          ++scan.TotalPictures;
                      const TDateTime time = ProgramPictureTime(entry.Names);
                      if (time == 0)
                          return false;
                      if (scan.Newest == 0 || time > scan.Newest)
                          scan.Newest = time;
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
