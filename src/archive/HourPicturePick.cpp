/*
 * Finds the earliest qualifying picture in one pass over the page's names.
 */
#include "archive/HourPicturePick.h"

#include "camera/CameraPage.h"
#include "dates/DateHelpers.h"

std::optional<THourPicture> PickHourPicture(const QStringList& lines, TDateTime hourStart,
                                            TDateTime limit) {
    std::optional<THourPicture> chosen;
    for (const QString& name : CameraPagePictureNames(lines)) {
        const TDateTime time = StrToDateEx(name.left(14));
        // A name without a time reads as 0, long before any hour.
        if (time >= hourStart && time < limit) {
            chosen = THourPicture{name, time};
            // After a hit at 10:20 only earlier times pass: 10:05 replaces it, a second 10:05 does
            // not.
            limit = time;
        }
    }
    return chosen;
}
