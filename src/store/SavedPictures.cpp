/*
 * Turns folders of the picture tree into sorted lists: camera folders by catalogue number, and the
 * pictures of one folder by the time in their names. ListingFolder builds a path that ListPictures
 * can read. Nothing is kept between calls, so each one reads the disk again.
 */
#include "store/SavedPictures.h"

#include "dates/DateHelpers.h"
#include "store/CameraFolderName.h"
#include "store/DatedFolders.h"

#include <QDir>
#include <algorithm>

QStringList CameraFolderNames(const QString& imageFolder,
                              const std::function<int(const QString&)>& volNo) {
    if (imageFolder.isEmpty())
        return {};
    const QStringList names =
        QDir(imageFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Pairing each name with its number first calls volNo once per folder rather than at each
    // comparison of the sort.
    std::vector<std::pair<int, QString>> keyed;
    keyed.reserve(static_cast<size_t>(names.size()));
    // The eruption folder and the day summaries hold no camera's dated pictures.
    for (const QString& name : names)
        if (IsCameraFolderName(name))
            keyed.emplace_back(volNo(name), name);
    // entryList gave the names in name order, and a stable sort keeps that order among equal
    // numbers.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    for (const auto& entry : keyed)
        sorted << entry.second;
    return sorted;
}

QString ListingFolder(const QString& imageFolder, const QString& camera, TDateTime time,
                      bool every2min) {
    return imageFolder + QLatin1Char('/') +
           (every2min ? HourFolder(camera, time) : DayFolder(camera, time));
}

TDateTime PictureTimeOf(const QString& fileName) {
    return StrToDateEx(fileName.left(14));
}

std::vector<TFileListRec> ListPictures(const QString& folder) {
    const QDir dir(folder);
    // QDir matches name filters without regard to case unless QDir::CaseSensitive is given, so
    // "*.jpg" also finds ".JPG".
    const QStringList names = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    std::vector<TFileListRec> list;
    for (const QString& name : names) {
        const TDateTime time = PictureTimeOf(name);
        if (time == 0)
            continue;
        list.push_back(
            {dir.filePath(name), FormatDateTime(QStringLiteral("hh:mm:ss"), time), time});
    }
    std::stable_sort(list.begin(), list.end(), [](const TFileListRec& a, const TFileListRec& b) {
        return a.DateTime < b.DateTime;
    });
    return list;
}
