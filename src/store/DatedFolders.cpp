/*
 * Builds the paths of the saved picture tree as plain text; nothing here checks a name or looks at
 * the disk.
 */
#include "store/DatedFolders.h"

QString CameraFolder(const QString& imageFolder, const QString& camera) {
    return imageFolder + QLatin1Char('/') + camera;
}

QString HourFolder(const QString& base, TDateTime time) {
    return base + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time);
}

QString DayFolder(const QString& base, TDateTime time) {
    return base + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy/MM/dd"), time);
}
