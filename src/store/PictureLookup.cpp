/*
 * Finds a saved picture from its time by opening image folder, camera, year, month, day and hour
 * one below the other, then listing the hour folder and, if needed, the day folder. The
 * descriptors stay open until the read is done, so a folder renamed meanwhile does not lead the
 * read elsewhere.
 */
#include "store/PictureLookup.h"

#include "store/EruptionFolder.h"
#include "store/PictureNames.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
// An open folder, closed on every way out.
class TFolder {
public:
    // A parent that failed to open is -1, and openat then fails for a relative name too, so one
    // missing level makes all deeper ones fail without a check between them.
    TFolder(int parent, const QByteArray& name, bool followLink)
        : FFd(::openat(parent, name.constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW))) {}
    ~TFolder() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// The picture in folder whose name is a picture name beginning with digits; Gone for none.
TSavedPictureBytes PictureIn(const TFolder& folder, const std::string& digits) {
    // closedir closes the descriptor given to fdopendir, so a duplicate is listed and the folder's
    // own stays open for the read below. Both share one reading position: a second listing of the
    // same TFolder would not start at the beginning.
    const int listing = folder.Get() >= 0 ? ::dup(folder.Get()) : -1;
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return {{}, {}, true};
    }
    std::string found;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        // The first match in directory order wins. The name is copied because the entry is gone
        // after closedir.
        if (name.starts_with(digits) && PictureNameTime(name, true) != 0) {
            found = name;
            break;
        }
    }
    ::closedir(entries);
    if (found.empty())
        return {{}, {}, true};
    return ReadSavedPictureAt(folder.Get(), found.c_str());
}
} // namespace

TSavedPictureBytes ReadSavedPictureOf(const QString& imageFolder, const QString& camera,
                                      TDateTime time) {
    if (imageFolder.isEmpty() || camera.isEmpty() || camera == EruptionFolderName() || time <= 0)
        return {{}, {}, true};
    // For 13:30:05 on 1 May 2024 this is 20240501133005, cut below into 2024, 05, 01 and 13.
    const std::string digits = FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time).toStdString();
    // The image folder itself may be a link the user chose; nothing below it is followed.
    const TFolder root(AT_FDCWD, QFile::encodeName(imageFolder), true);
    const TFolder cameraFolder(root.Get(), QFile::encodeName(camera), false);
    const TFolder year(cameraFolder.Get(), QByteArray::fromStdString(digits.substr(0, 4)), false);
    const TFolder month(year.Get(), QByteArray::fromStdString(digits.substr(4, 2)), false);
    const TFolder day(month.Get(), QByteArray::fromStdString(digits.substr(6, 2)), false);
    const TFolder hour(day.Get(), QByteArray::fromStdString(digits.substr(8, 2)), false);
    TSavedPictureBytes picture = PictureIn(hour, digits);
    // Only Gone leads on to the day folder; any other result of the hour folder is returned as it
    // is.
    return picture.Gone ? PictureIn(day, digits) : picture;
}
