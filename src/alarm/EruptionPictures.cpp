/*
 * Gathers the pictures of each watched eruption into that eruption's folder. Start registers the
 * eruption and searches the hour folders for pictures already saved; Arrived then checks each new
 * picture against all the eruptions watched and ends a watch when it has run its time. Both hand
 * matching pictures to Keep, which links or writes the file and does nothing when it is already
 * there, so a picture may reach it twice.
 */
#include "alarm/EruptionPictures.h"

#include "common/ErrorLog.h"
#include "dates/AgencyTime.h"
#include "settings/Settings.h"
#include "store/DatedFolders.h"
#include "store/EruptionFolder.h"
#include "store/FreeSpaceGuard.h"
#include "store/SafeFileName.h"
#include "store/SavedPictureRead.h"
#include "store/SavedPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr double kMinute = 1.0 / (24 * 60);
const QString kLogName = QStringLiteral("TEruptionPictures.Keep");

bool SameBytes(const QString& a, const QByteArray& bytes) {
    // A file that cannot be read counts as different, so Keep leaves it alone and uses the other
    // name.
    const TSavedPictureBytes file = ReadSavedPicture(a);
    return file.ok() && file.Bytes == bytes;
}

QByteArray ReadAll(const QString& path) {
    TSavedPictureBytes file = ReadSavedPicture(path);
    // A picture deleted in the meantime is no error and is not logged.
    if (!file.ok() && !file.Gone)
        WriteErrorLog(kLogName, path + QStringLiteral(": ") + file.Error);
    return std::move(file.Bytes);
}
} // namespace

bool TEruptionPictures::InWindow(const TEruption& e, TDateTime time) const {
    // Both ends belong to the window: an eruption at 12:00 takes pictures from 11:30 to 13:00. The
    // 1e-9 day, under a tenth of a millisecond, keeps rounding of day fractions from losing a
    // picture exactly on an edge.
    return time >= e.Time - BeforeMinutes * kMinute - 1e-9 &&
           time <= e.Time + AfterMinutes * kMinute + 1e-9;
}

QString TEruptionPictures::Start(const QString& volcano, const QDateTime& eruption,
                                 const QStringList& cameras) {
    const QString imageFolder = Settings().ImageFolder;
    const TDateTime time = ToAgencyTime(eruption);
    // The volcano's name comes from the agency's report and becomes a folder name.
    if (imageFolder.isEmpty() || !IsSafeFileName(volcano)) {
        WriteErrorLog(kLogName, QStringLiteral("No eruption folder for \"%1\"").arg(volcano));
        return {};
    }
    // A second report of the volcano less than a minute off joins the known eruption and adds its
    // cameras, instead of opening another folder.
    for (TEruption& known : FEruptions)
        if (known.Volcano == volcano && std::abs(known.Time - time) < kMinute) {
            for (const QString& camera : cameras)
                if (!known.Cameras.contains(camera))
                    known.Cameras << camera;
            return known.Folder;
        }
    TEruption e{volcano, time, EruptionEventFolder(imageFolder, volcano, time), cameras, 0};
    FEruptions.push_back(e);
    // New eruptions go to the back, so the front is the one registered first. The search below
    // works on the local e and does not depend on the vector.
    if (FEruptions.size() > MaxWatched)
        FEruptions.erase(FEruptions.begin());
    // The pictures saved already: the hour folders that the window touches.
    for (const QString& camera : cameras) {
        if (!IsSafeFileName(camera))
            continue;
        const QString base = CameraFolder(imageFolder, camera);
        QStringList folders;
        // Steps by the hour and pulls the last step back to the window's end. For an eruption at
        // 12:50 the steps are 12:20, 13:20 and 14:20, the last becoming 13:50: hours 12 and 13,
        // with 13 named twice, hence removeDuplicates.
        for (TDateTime t = e.Time - BeforeMinutes * kMinute;
             t < e.Time + (AfterMinutes + 60) * kMinute; t += 60 * kMinute)
            folders << HourFolder(base, std::min(t, e.Time + AfterMinutes * kMinute));
        folders.removeDuplicates();
        for (const QString& folder : folders)
            for (const TFileListRec& picture : ListPictures(folder))
                if (InWindow(e, picture.DateTime))
                    Keep(e, camera, QFileInfo(picture.Path).fileName(), picture.Path, {});
    }
    return e.Folder;
}

void TEruptionPictures::Arrived(const QString& camera, const TImageListRec& rec) {
    for (TEruption& e : FEruptions) {
        if (!e.Cameras.contains(camera))
            continue;
        if (InWindow(e, rec.DataTime))
            Keep(e, camera, rec.Filename, rec.FullPath, rec.LargeJpeg);
        // Pictures outside the window count here too, since it is a later one that ends the watch.
        e.Latest = std::max(e.Latest, rec.DataTime);
    }
    // Only picture times end a watch: for an eruption at 12:00, the first picture from after
    // 13:30. If its cameras fall silent, it stays until MaxWatched pushes it out.
    std::erase_if(FEruptions, [](const TEruption& e) {
        return e.Latest > e.Time + (AfterMinutes + LateMinutes) * kMinute;
    });
}

void TEruptionPictures::Keep(const TEruption& e, const QString& camera, const QString& fileName,
                             const QString& source, const QByteArray& bytes) {
    // Arrived passes its names on unchecked, so they are checked here before they become part of a
    // path.
    if (!IsSafeFileName(fileName) || !IsSafeFileName(camera))
        return;
    if (!QDir().mkpath(e.Folder)) {
        WriteErrorLog(kLogName, QStringLiteral("Cannot make ") + e.Folder);
        return;
    }
    // A link is no saved picture: it is neither read nor linked to.
    const QFileInfo sourceFile(source);
    const bool saved = !source.isEmpty() && sourceFile.isFile() && !sourceFile.isSymLink();
    // A picture that just arrived is in memory already; only one saved before is read back.
    const QByteArray content = bytes.isEmpty() && saved ? ReadAll(source) : bytes;
    if (content.isEmpty())
        return;
    // Two cameras may name their pictures alike: the second goes under its camera's name.
    QString target = e.Folder + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(target) && !SameBytes(target, content))
        target = e.Folder + QLatin1Char('/') + camera + QLatin1Char(' ') + fileName;
    // Either this very picture is here already or the camera's own name is taken too; an existing
    // file is never overwritten.
    if (QFileInfo::exists(target))
        return;
    // A hard link needs no room for the picture's data and outlives the deletion of the source, so
    // it comes before the free-space check. It fails across file systems, and the copy below takes
    // over.
    if (saved &&
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return;
    // A full copy takes room like any saved picture.
    if (!MaySavePicture(Settings().ImageFolder))
        return;
    // QSaveFile puts the file under its name only at commit, so a failed write leaves no partial
    // picture that a later Keep would take for a finished one.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        WriteErrorLog(kLogName, target + QStringLiteral(": ") + file.errorString());
}
