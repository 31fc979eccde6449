/*
 * Reads the image folder in one walk that feeds both the totals over all regular files and the
 * narrower list of the program's own pictures. WalkTree drives two callbacks, one judging each
 * entry and one receiving the places it could not read.
 */
#include "retention/ImageFolderScan.h"

#include "deletion/DeletePlan.h"
#include "deletion/PictureNames.h"

#include <system_error>

namespace fs = std::filesystem;

TImageFolderScan ScanImageFolder(const QString& imageFolder, const std::stop_token& stop,
                                 const std::function<void()>& onEntry,
                                 const std::function<bool(TDateTime)>& keep) {
    TImageFolderScan scan;
    scan.Root = ImageFolderRoot(imageFolder);
    std::error_code error;
    // symlink_status does not follow links, so a root that is itself a link is refused like a
    // missing one: totals stay 0 and Complete stays false.
    if (scan.Root.empty() || !fs::is_directory(fs::symlink_status(scan.Root, error)))
        return scan;
    scan.Complete = WalkTree(scan.Root, stop,
                             {[&](const TWalkEntry& entry) {
                                  if (onEntry)
                                      onEntry();
                                  if (fs::is_directory(entry.Status))
                                      return true;
                                  if (!fs::is_regular_file(entry.Status))
                                      return false;
                                  std::error_code sizeError;
                                  const auto size = entry.Entry.file_size(sizeError);
                                  // A file whose size cannot be read adds 0 bytes but is still
                                  // counted and listed.
                                  const qint64 bytes = sizeError ? 0 : static_cast<qint64>(size);
                                  scan.TotalBytes += bytes;
                                  if (IsJpgName(entry.Names.back(), true))
                                      ++scan.TotalPictures;
                                  // Time 0 marks a name that is not the program's. The totals are
                                  // already updated here, so keep narrows only the list.
                                  if (const TDateTime time = ProgramPictureTime(entry.Names);
                                      time != 0 && (!keep || keep(time)))
                                      scan.Pictures.push_back({entry.Entry.path(), time, bytes});
                                  return false;
                              },
                              [&](const TUnreadEntry& unread, std::span<const std::string> names) {
                                  if (IsDatedFolder(names))
                                      scan.Unread.push_back(unread);
                              }});
    return scan;
}
