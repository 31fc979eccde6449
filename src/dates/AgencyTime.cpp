#include "dates/AgencyTime.h"

#include <QTimeZone>

namespace {
// A fixed offset rather than the zone database: the same on machines without tzdata.
const QTimeZone& AgencyZone() {
    static const QTimeZone zone(AgencyUtcOffsetSeconds);
    return zone;
}
} // namespace

TDateTime AgencyNow() {
    return ToAgencyTime(QDateTime::currentDateTimeUtc());
}

TDateTime ToAgencyTime(const QDateTime& instant) {
    return QDateTimeToDateTime(instant.toTimeZone(AgencyZone()));
}

QDateTime FromAgencyTime(TDateTime agencyTime) {
    const QDateTime reading = DateTimeToQDateTime(agencyTime);
    return QDateTime(reading.date(), reading.time(), AgencyZone());
}
