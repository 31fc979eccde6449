/*
 * Turns a delete request into a list of files and folders, and later removes what the list holds.
 * Both planners begin with StartPlan, which settles the camera folder, and gather entries through
 * Walk. A refusal set on the way leaves the lists empty, and ExecuteDeletePlan does nothing with
 * such a plan. The disk can change between planning and removal, so the way to each folder is
 * checked again before anything in it is removed.
 */
#include "browser/DeletePlan.h"

#include "camera/SafeFileName.h"
#include "common/ErrorLog.h"
#include "dates/DateHelpers.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

QString FromPath(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// A folder of its own, not a link to one.
bool IsRealFolder(const QString& path) {
    std::error_code error;
    // symlink_status looks at the entry itself, so a link to a folder reports as a link and fails
    // the folder test.
    const fs::file_status status = fs::symlink_status(ToPath(path), error);
    return !error && fs::is_directory(status);
}

bool IsLink(const QString& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(ToPath(path), error));
}

bool IsPictureName(const QString& name) {
    return name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

// The time of a picture file name, without logging the names that hold no time.
TDateTime QuietPictureTime(const QString& name) {
    // Fourteen digits must lead the name, as in 20150331140000.jpg; anything else gives 0, which
    // PlanDeleteBefore takes as no time.
    if (!IsPictureName(name) || name.size() < 14)
        return 0;
    for (int i = 0; i < 14; ++i)
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
            return 0;
    return StrToDateEx(name.left(14));
}

// Checks, from the camera folder down, that path is reached through real folders only.
TDeleteRefusal CheckWay(const QString& root, const QString& path) {
    // The link test comes first because IsRealFolder is false for links too, and they would be
    // reported as NoFolder.
    if (IsLink(root))
        return TDeleteRefusal::ThroughLink;
    if (!IsRealFolder(root))
        return TDeleteRefusal::NoFolder;
    if (path == root)
        return TDeleteRefusal::None;
    // The slash is part of the prefix so that a sibling such as cam10 does not pass as lying
    // inside cam1. The path must already be cleaned: a ".." in it would get past this text
    // comparison.
    if (!path.startsWith(root + QLatin1Char('/')))
        return TDeleteRefusal::OutsideCamera;
    QString way = root;
    for (const QString& part : path.mid(root.size() + 1).split(QLatin1Char('/'))) {
        way += QLatin1Char('/') + part;
        if (IsLink(way))
            return TDeleteRefusal::ThroughLink;
        if (!IsRealFolder(way))
            return TDeleteRefusal::NoFolder;
    }
    return TDeleteRefusal::None;
}

TDeletePlan StartPlan(const QString& imageFolder, const QString& camera) {
    TDeletePlan plan;
    // With an empty image folder the root would become "/" plus the camera name, a folder at the
    // top of the file system.
    if (imageFolder.isEmpty() || !IsSafeFileName(camera)) {
        plan.Refusal = TDeleteRefusal::OutsideCamera;
        return plan;
    }
    plan.Root = QDir::cleanPath(imageFolder + QLatin1Char('/') + camera);
    plan.Refusal = CheckWay(plan.Root, plan.Root);
    return plan;
}

void SortDeepestFirst(std::vector<QString>& folders) {
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        // A folder's path is longer than that of any folder containing it, so sorting by length
        // puts children before parents; names only settle ties.
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
}

// Calls visit for every entry below folder; links are visited but never entered.
template <typename Visit>
void Walk(const QString& folder, const std::stop_token& stop, Visit visit) {
    std::error_code error;
    // Without the follow_directory_symlink option the iterator does not descend into links.
    // Folders that deny access are skipped instead of ending the walk.
    fs::recursive_directory_iterator it(ToPath(folder),
                                        fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (stop.stop_requested())
            return;
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        if (!statusError)
            visit(*it, status);
    }
}

void AddFile(TDeletePlan& plan, const fs::directory_entry& entry, const fs::file_status& status) {
    const QString path = FromPath(entry.path());
    plan.Files.push_back(path);
    // Links and other special entries are listed for removal but add nothing to the size or the
    // picture count.
    if (!fs::is_regular_file(status))
        return;
    std::error_code error;
    const auto size = entry.file_size(error);
    if (!error)
        plan.Bytes += static_cast<qint64>(size);
    if (IsPictureName(path))
        ++plan.Pictures;
}

} // namespace

TDeletePlan PlanFolderDelete(const QString& imageFolder, const QString& camera,
                             const QString& folder, const std::stop_token& stop) {
    TDeletePlan plan = StartPlan(imageFolder, camera);
    if (plan.Refusal != TDeleteRefusal::None)
        return plan;
    const QString target = QDir::cleanPath(folder);
    // CheckWay accepts the root itself, so deleting the whole camera folder has to be refused
    // here.
    plan.Refusal =
        target == plan.Root ? TDeleteRefusal::OutsideCamera : CheckWay(plan.Root, target);
    if (plan.Refusal != TDeleteRefusal::None)
        return plan;
    // The status is that of the entry itself, so a link to a folder goes to AddFile and is later
    // removed as a link.
    Walk(target, stop, [&](const fs::directory_entry& entry, const fs::file_status& status) {
        if (fs::is_directory(status))
            plan.Folders.push_back(FromPath(entry.path()));
        else
            AddFile(plan, entry, status);
    });
    // Walk visits only what lies below the target, so the target is added by hand.
    plan.Folders.push_back(target);
    SortDeepestFirst(plan.Folders);
    return plan;
}

TDeletePlan PlanDeleteBefore(const QString& imageFolder, const QString& camera, TDateTime time,
                             const std::stop_token& stop) {
    TDeletePlan plan = StartPlan(imageFolder, camera);
    if (plan.Refusal != TDeleteRefusal::None)
        return plan;
    std::set<QString> folders;
    Walk(plan.Root, stop, [&](const fs::directory_entry& entry, const fs::file_status& status) {
        if (!fs::is_regular_file(status))
            return;
        const TDateTime pictureTime = QuietPictureTime(FromPath(entry.path().filename()));
        // A picture taken exactly at the given time stays.
        if (pictureTime == 0 || pictureTime >= time)
            return;
        AddFile(plan, entry, status);
        // Climbs from the picture's folder to just below the root: 2015/03/31/14 adds itself,
        // 2015/03/31, 2015/03 and 2015. The root fails the prefix test and ends the loop. These
        // are only candidates, since folders still holding something are kept on removal.
        for (QString parent = QDir::cleanPath(FromPath(entry.path().parent_path()));
             parent.startsWith(plan.Root + QLatin1Char('/'));
             parent = QDir::cleanPath(parent + QStringLiteral("/..")))
            folders.insert(parent);
    });
    plan.Folders.assign(folders.begin(), folders.end());
    SortDeepestFirst(plan.Folders);
    return plan;
}

TDeleteOutcome ExecuteDeletePlan(const TDeletePlan& plan, const QString& logName,
                                 const std::stop_token& stop) {
    TDeleteOutcome outcome;
    if (plan.Refusal != TDeleteRefusal::None)
        return outcome;
    // A folder swapped for a link after the plan was made must not lead out of the camera.
    std::set<QString> checked;
    const auto reachable = [&](const QString& folder) {
        // Only successes are remembered, so a folder with many pictures is checked once per run.
        if (checked.count(folder))
            return true;
        if (CheckWay(plan.Root, folder) != TDeleteRefusal::None)
            return false;
        checked.insert(folder);
        return true;
    };
    for (const QString& file : plan.Files) {
        if (stop.stop_requested())
            return outcome;
        QString failure;
        std::error_code error;
        if (!reachable(QDir::cleanPath(file + QStringLiteral("/.."))))
            failure = QStringLiteral("its folder is no longer reached without a link");
        else if (fs::remove(ToPath(file), error))
            ++outcome.Deleted;
        else if (error)
            failure = QString::fromLocal8Bit(error.message());
        if (!failure.isEmpty()) {
            ++outcome.Failed;
            WriteErrorLog(logName, QStringLiteral("Cannot delete %1: %2").arg(file, failure));
        }
    }
    for (const QString& folder : plan.Folders) {
        if (stop.stop_requested())
            return outcome;
        if (!reachable(folder))
            continue;
        // A folder that is not empty (a new picture, a file that stayed) is kept.
        std::error_code error;
        // Deeper folders go first, so a parent can become empty in time for its own turn. The
        // error is ignored because a folder that stays is an expected result.
        fs::remove(ToPath(folder), error);
    }
    return outcome;
}

QString MegabytesText(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}
