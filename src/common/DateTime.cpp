#include "common/DateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
} // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec,
                       TDateTime& out) {
    const QDate date(year, month, day);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || msec < 0 || msec > 999)
        return false;
    const double days = static_cast<double>(kEpoch.daysTo(date));
    const double fraction = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec;
    // Before the epoch the fraction counts away from zero, as the stored form does.
    out = days >= 0 ? days + fraction / kMsPerDay : days - fraction / kMsPerDay;
    return true;
}

QDateTime DateTimeToQDateTime(TDateTime value) {
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    auto ms = static_cast<qint64>(std::llround(fraction * kMsPerDay));
    qint64 wholeDays = static_cast<qint64>(days);
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        wholeDays += value >= 0 ? 1 : -1;
    }
    // The value is a wall-clock reading without a zone: kept out of local time, a reading that
    // falls into a daylight-saving gap of this machine's zone stays valid and unchanged.
    return QDateTime(kEpoch.addDays(wholeDays), QTime(0, 0).addMSecs(static_cast<int>(ms)),
                     Qt::UTC);
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    TDateTime out = 0;
    TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(),
                      out);
    return out;
}

TDateTime NowDateTime() {
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

QString FormatDateTime(const QString& pattern, TDateTime value) {
    return DateTimeToQDateTime(value).toString(pattern);
}
