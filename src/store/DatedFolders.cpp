#include "store/DatedFolders.h"

QString HourFolder(const QString& base, TDateTime time) {
    return base + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time);
}

QString DayFolder(const QString& base, TDateTime time) {
    return base + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy/MM/dd"), time);
}
