/*
 * Deletes stored pictures in two steps: a planner walks the tree and lists files and folders
 * without touching them, and ExecuteDeletePlan later removes what the plan lists. Two planners
 * work inside one camera's folder and begin with StartPlan; the third covers the whole image
 * folder. The folders pass through TEmptiedFolders, which orders them so that a folder comes
 * before the one that holds it. Since the tree can change between the steps, CheckWay is asked
 * again during the deletion. A plan that carries a refusal deletes nothing, so callers learn the
 * reason from the plan and not from the outcome.
 */
#include "deletion/DeletePlan.h"

#include "common/ErrorLog.h"
#include "store/CameraFolderName.h"
#include "store/DatedFolders.h"
#include "store/PictureNames.h"

#include <QDir>
#include <algorithm>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// A folder of its own, not a link to one.
bool IsRealFolder(const fs::path& path) {
    // symlink_status looks at the link itself, not at its target. A path that is missing or cannot
    // be examined also gives false, without an exception.
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool IsLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// Checks, from root down, that path is reached through real folders only.
TDeleteRefusal CheckWay(const fs::path& root, const fs::path& path) {
    // The link test must come first: a link also fails IsRealFolder and would be reported as
    // NoFolder, which ExecuteDeletePlan passes over without logging.
    if (IsLink(root))
        return TDeleteRefusal::ThroughLink;
    if (!IsRealFolder(root))
        return TDeleteRefusal::NoFolder;
    // Compares by text only, so both paths must be clean. From root /img/Cam, /img/Cam/a/b gives
    // "a/b", while /img/Other gives "../Other" and is refused. The result is empty when one path
    // is absolute and the other relative.
    const fs::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return TDeleteRefusal::OutsideCamera;
    if (relative == ".")
        return TDeleteRefusal::None;
    fs::path way = root;
    // Each level is tested, here /img/Cam/a and then /img/Cam/a/b, because the system silently
    // follows a link in the middle of a path and a test of the last part alone would miss it.
    for (const fs::path& part : relative) {
        way /= part;
        if (IsLink(way))
            return TDeleteRefusal::ThroughLink;
        if (!IsRealFolder(way))
            return TDeleteRefusal::NoFolder;
    }
    return TDeleteRefusal::None;
}

fs::path CleanTextPath(const QString& path) {
    // Folds ".." and drops a trailing slash, which the comparisons with the root rely on.
    return TextPath(QDir::cleanPath(path));
}

TDeletePlan StartPlan(const QString& imageFolder, const QString& camera) {
    TDeletePlan plan;
    // The eruption folder and the day summaries are no camera's: they are kept for good.
    if (imageFolder.isEmpty() || !IsCameraFolderName(camera)) {
        plan.Refusal = TDeleteRefusal::OutsideCamera;
        return plan;
    }
    plan.Root = CleanTextPath(CameraFolder(imageFolder, camera));
    plan.Refusal = CheckWay(plan.Root, plan.Root);
    return plan;
}

TPlannedFile PlannedFile(const TWalkEntry& entry) {
    TPlannedFile file{entry.Entry.path(), 0, false};
    // Anything but a regular file stays in the plan with 0 bytes and is not counted as a picture.
    if (!fs::is_regular_file(entry.Status))
        return file;
    std::error_code error;
    // When the size cannot be read the file is still planned, with 0 bytes.
    const auto size = entry.Entry.file_size(error);
    if (!error)
        file.Bytes = static_cast<qint64>(size);
    file.Picture = IsJpgName(entry.Names.back(), true);
    return file;
}

void KeepUnread(TDeletePlan& plan, const TUnreadEntry& folder) {
    plan.Unread.push_back(folder);
}

void LogFailure(TDeleteOutcome& outcome, const QString& logName, const QString& text) {
    ++outcome.Failed;
    WriteErrorLog(logName, text);
}
} // namespace

// Bytes and Pictures are totals over Files, so a file has to enter the plan through here to keep
// them in step.
void TDeletePlan::Add(TPlannedFile file) {
    Bytes += file.Bytes;
    if (file.Picture)
        ++Pictures;
    Files.push_back(std::move(file));
}

void TEmptiedFolders::AddUpTo(const fs::path& file, const fs::path& stays) {
    // For /img/Cam/a/b/x.jpg with stays /img/Cam this adds a/b and then a, but not Cam. The second
    // condition ends the climb at the file system's root if stays is not above the file. The early
    // return is right as long as one set is filled with the same stays throughout.
    for (fs::path folder = file.parent_path(); folder != stays && folder.has_relative_path();
         folder = folder.parent_path()) {
        // Added before, together with the folders above it.
        if (!FFolders.insert(folder).second)
            return;
    }
}

std::vector<fs::path> TEmptiedFolders::DeepestFirst() const {
    std::vector<fs::path> folders(FFolders.begin(), FFolders.end());
    const auto depth = [](const fs::path& path) {
        // Depth is the number of path parts: /img/Cam/a has 4, counting the leading "/", and
        // /img/Cam/a/b has 5, so b comes first. fs::remove takes only empty folders, so a parent
        // placed earlier would be left behind.
        return std::distance(path.begin(), path.end());
    };
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const fs::path& a, const fs::path& b) { return depth(a) > depth(b); });
    return folders;
}

TDeletePlan PlanFolderDelete(const QString& imageFolder, const QString& camera,
                             const QString& folder, const std::stop_token& stop) {
    TDeletePlan plan = StartPlan(imageFolder, camera);
    if (plan.Refusal != TDeleteRefusal::None)
        return plan;
    const fs::path target = CleanTextPath(folder);
    // CheckWay accepts the root itself, so the camera's whole folder has to be refused separately.
    plan.Refusal =
        target == plan.Root ? TDeleteRefusal::OutsideCamera : CheckWay(plan.Root, target);
    if (plan.Refusal != TDeleteRefusal::None)
        return plan;
    TEmptiedFolders folders;
    // The chosen folder goes as well; being the least deep, it is sorted last.
    folders.Add(target);
    WalkTree(target, stop,
             {[&](const TWalkEntry& entry) {
                  if (fs::is_directory(entry.Status)) {
                      folders.Add(entry.Entry.path());
                      return true;
                  }
                  plan.Add(PlannedFile(entry));
                  return false;
              },
              [&](const TUnreadEntry& unread, auto) {
                  KeepUnread(plan, unread);
              }});
    plan.Folders = folders.DeepestFirst();
    return plan;
}

TDeletePlan PlanDeleteBefore(const QString& imageFolder, const QString& camera, TDateTime time,
                             const std::stop_token& stop) {
    TDeletePlan plan = StartPlan(imageFolder, camera);
    if (plan.Refusal != TDeleteRefusal::None)
        return plan;
    // The names from the image folder down, as the retention rules read them.
    std::vector<std::string> names{plan.Root.filename().native()};
    TEmptiedFolders folders;
    WalkTree(plan.Root, stop,
             {[&](const TWalkEntry& entry) {
                  // Only the camera folder's name is kept from the entry before. With root Cam and
                  // entry names a, x.jpg the list becomes Cam, a, x.jpg.
                  names.resize(1);
                  names.insert(names.end(), entry.Names.begin(), entry.Names.end());
                  if (fs::is_directory(entry.Status))
                      return IsDatedFolder(names);
                  if (!fs::is_regular_file(entry.Status))
                      return false;
                  const TDateTime pictureTime = ProgramPictureTime(names);
                  // A time of 0 means that the name gives none; without that test such a file
                  // would pass as very old. A picture taken exactly at the given time is kept.
                  if (pictureTime != 0 && pictureTime < time) {
                      plan.Add(PlannedFile(entry));
                      // Only folders above a planned picture are listed, so a folder that was
                      // already empty is not removed.
                      folders.AddUpTo(entry.Entry.path(), plan.Root);
                  }
                  return false;
              },
              [&](const TUnreadEntry& unread, auto) {
                  KeepUnread(plan, unread);
              }});
    plan.Folders = folders.DeepestFirst();
    return plan;
}

TDeletePlan PlanProgramTreeDelete(const QString& imageFolder,
                                  const std::function<bool(const QString&)>& isCatalogued,
                                  const std::stop_token& stop) {
    TDeletePlan plan;
    plan.Root = ImageFolderRoot(imageFolder);
    if (plan.Root.empty() || !IsRealFolder(plan.Root)) {
        plan.Refusal = TDeleteRefusal::NoFolder;
        return plan;
    }
    // Camera folders with the dated folders found in them; a camera folder is one only when it
    // holds dated folders or has a catalogued camera's name.
    struct Camera {
        fs::path Path;
        bool Dated = false;
        std::vector<fs::path> Folders;
    };
    std::vector<Camera> cameras;
    WalkTree(plan.Root, stop,
             {[&](const TWalkEntry& entry) {
                  const auto names = entry.Names;
                  if (fs::is_directory(entry.Status)) {
                      if (!IsDatedFolder(names))
                          return false;
                      // One name means a folder directly in the image folder, which starts a new
                      // camera. Deeper folders are added to the last camera, which relies on the
                      // walk reporting a folder before its contents and finishing one camera
                      // before the next.
                      if (names.size() == 1) {
                          cameras.push_back({entry.Entry.path(), false, {}});
                      } else {
                          cameras.back().Dated = true;
                          cameras.back().Folders.push_back(entry.Entry.path());
                      }
                      return true;
                  }
                  if (fs::is_regular_file(entry.Status) && ProgramPictureTime(names) != 0)
                      plan.Add(PlannedFile(entry));
                  return false;
              },
              [&](const TUnreadEntry& unread, std::span<const std::string> names) {
                  if (!names.empty())
                      KeepUnread(plan, unread);
              }});
    TEmptiedFolders folders;
    for (const Camera& camera : cameras) {
        // isCatalogued may be empty, and calling an empty std::function throws, so it is tested
        // first. This choice concerns folders only; the files were already planned by their names.
        if (!camera.Dated && !(isCatalogued && isCatalogued(PathText(camera.Path.filename()))))
            continue;
        folders.Add(camera.Path);
        for (const fs::path& folder : camera.Folders)
            folders.Add(folder);
    }
    plan.Folders = folders.DeepestFirst();
    return plan;
}

TDeleteOutcome ExecuteDeletePlan(const TDeletePlan& plan, const QString& logName,
                                 const std::stop_token& stop) {
    TDeleteOutcome outcome;
    if (plan.Refusal != TDeleteRefusal::None)
        return outcome;
    // What the planner could not read counts as failed, before any file is removed.
    for (const TUnreadEntry& entry : plan.Unread)
        LogFailure(outcome, logName,
                   QStringLiteral("Cannot read %1: %2").arg(PathText(entry.Path), entry.Message));
    // A folder swapped for a link after the plan was made must not lead out of the root; one
    // that has gone meanwhile took its files with it.
    std::map<fs::path, TDeleteRefusal> checked;
    // Remembers the answer for each folder, so 1000 pictures in one folder cost a single CheckWay.
    const auto way = [&](const fs::path& folder) {
        const auto known = checked.find(folder);
        if (known != checked.end())
            return known->second;
        return checked[folder] = CheckWay(plan.Root, folder);
    };
    for (const TPlannedFile& file : plan.Files) {
        // A stop returns the counts reached so far and leaves the folders alone.
        if (stop.stop_requested())
            return outcome;
        std::error_code error;
        const TDeleteRefusal refusal = way(file.Path.parent_path());
        if (refusal == TDeleteRefusal::NoFolder)
            continue;
        if (refusal != TDeleteRefusal::None) {
            LogFailure(outcome, logName,
                       QStringLiteral("Cannot delete %1: its folder is no longer reached "
                                      "without a link")
                           .arg(PathText(file.Path)));
        } else if (fs::remove(file.Path, error)) {
            ++outcome.Deleted;
            outcome.DeletedBytes += file.Bytes;
            if (file.Picture)
                ++outcome.DeletedPictures;
        } else if (error) {
            // A file that has already gone makes fs::remove answer false without an error; it
            // counts neither as deleted nor as failed.
            LogFailure(outcome, logName,
                       QStringLiteral("Cannot delete %1: %2")
                           .arg(PathText(file.Path), QString::fromLocal8Bit(error.message())));
        }
    }
    for (const fs::path& folder : plan.Folders) {
        if (stop.stop_requested())
            return outcome;
        // fs::remove would delete a link itself, so the folder is tested apart from the way to its
        // parent.
        if (way(folder.parent_path()) != TDeleteRefusal::None || IsLink(folder))
            continue;
        // A folder that is not empty (a new picture, a file that stayed) is kept.
        std::error_code error;
        // The error is dropped on purpose: a folder that still holds something is no failure.
        fs::remove(folder, error);
    }
    return outcome;
}

QString MegabytesText(qint64 bytes) {
    // 1572864 bytes give "1.5".
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}
