#include "store/PictureLookup.h"

#include "store/PictureNames.h"
#include "store/TreeWalk.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {
bool IsFolderNotLink(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// The entry of folder whose name is a picture name beginning with digits.
std::optional<fs::path> PictureIn(const fs::path& folder, const std::string& digits) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (name.compare(0, digits.size(), digits) == 0 && PictureNameTime(name, true) != 0)
            return it->path();
    }
    return std::nullopt;
}
} // namespace

std::optional<fs::path> FindSavedPicture(const QString& imageFolder, const QString& camera,
                                         TDateTime time) {
    if (imageFolder.isEmpty() || camera.isEmpty() || camera == EruptionFolderName() || time <= 0)
        return std::nullopt;
    const std::string digits = FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time).toStdString();
    fs::path folder = TextPath(imageFolder) / TextPath(camera);
    for (const QString& part :
         FormatDateTime(QStringLiteral("yyyy/MM/dd"), time).split(QLatin1Char('/'))) {
        if (!IsFolderNotLink(folder))
            return std::nullopt;
        folder /= part.toStdString();
    }
    if (!IsFolderNotLink(folder))
        return std::nullopt;
    const fs::path hour = folder / FormatDateTime(QStringLiteral("hh"), time).toStdString();
    if (IsFolderNotLink(hour))
        if (auto found = PictureIn(hour, digits))
            return found;
    return PictureIn(folder, digits);
}
