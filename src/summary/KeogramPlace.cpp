/*
 * Lists the days that have a keogram file and leads from a column back to the saved picture.
 * KeogramPlaceAt turns x into seconds of day, these into a date and time, and looks for that
 * second among the stored pictures. Its result can be half filled: a time without a path means
 * that no picture matched.
 */
#include "summary/KeogramPlace.h"

#include "store/DaySummaryFolder.h"
#include "store/PictureRange.h"
#include "store/TreeWalk.h"
#include "summary/Keogram.h"

#include <QDir>
#include <QImageReader>
#include <algorithm>

namespace {
const QString kKeogramEnd = QStringLiteral("_keogram.png");
} // namespace

std::vector<QDate> KeogramDays(const QString& imageFolder, const QString& camera) {
    const QDir folder(DaySummaryCameraFolder(imageFolder, camera));
    std::vector<QDate> days;
    for (const QString& name :
         folder.entryList({QStringLiteral("????????") + kKeogramEnd}, QDir::Files)) {
        // The wildcard takes any eight characters, so 20240231_keogram.png gets this far and is
        // dropped for its invalid date.
        const QDate day = QDate::fromString(name.left(8), QStringLiteral("yyyyMMdd"));
        if (day.isValid())
            days.push_back(day);
    }
    std::sort(days.begin(), days.end(), [](QDate a, QDate b) { return a > b; });
    return days;
}

QImage LoadKeogram(const QString& path) {
    QImageReader reader(path, "png");
    return reader.read();
}

TKeogramPlace KeogramPlaceAt(const QString& imageFolder, const QString& camera, QDate day,
                             const std::vector<qint64>& columns, int x) {
    TKeogramPlace place;
    if (x < 0 || size_t(x) >= columns.size() || columns[size_t(x)] == kKeogramGap)
        return place;
    const qint64 seconds = columns[size_t(x)];
    // 45296 seconds become 12:34:56.
    if (!TryEncodeDateTime(day.year(), day.month(), day.day(), int(seconds / 3600),
                           int(seconds / 60 % 60), int(seconds % 60), 0, place.Time))
        return place;
    // Compared to the whole second, and the first match wins.
    for (const TStoredPicture& picture :
         ListPictureRange(imageFolder, camera, place.Time, place.Time))
        if (FormatDateTime(QStringLiteral("hhmmss"), picture.Time) ==
            FormatDateTime(QStringLiteral("hhmmss"), place.Time)) {
            place.Path = PathText(picture.Path);
            break;
        }
    return place;
}
