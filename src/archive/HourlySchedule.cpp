/*
 * Computes pass times by moving the clock reading first and setting the minute afterwards, so that
 * hour and day changes carry over.
 */
#include "archive/HourlySchedule.h"

#include <QRandomGenerator>

namespace {
constexpr int kFirstMinute = 15;
constexpr int kLastMinute = 35;
constexpr int kStartDelaySeconds = 180;
constexpr int kHourSeconds = 3600;

TDateTime AtMinute(TDateTime reference, int minute) {
    const QDateTime at = DateTimeToQDateTime(reference);
    const QDate date = at.date();
    TDateTime out = 0;
    TryEncodeDateTime(date.year(), date.month(), date.day(), at.time().hour(), minute, 0, 0, out);
    return out;
}
} // namespace

int RandomMinuteOffset() {
    // The bound is exclusive, so a drawn minute is at most 15 + 19 = 34.
    return static_cast<int>(QRandomGenerator::global()->bounded(20));
}

TDateTime AddSeconds(TDateTime now, int seconds) {
    return QDateTimeToDateTime(DateTimeToQDateTime(now).addSecs(seconds));
}

TFirstPass FirstPassTime(TDateTime now, int randomOffset) {
    const TDateTime soon = AddSeconds(now, kStartDelaySeconds);
    const int minute = DateTimeToQDateTime(soon).time().minute();
    // At 10:14:30, soon is 10:17:30: the pass is at 10:17:00.
    if (minute >= kFirstMinute && minute <= kLastMinute)
        return {minute, AtMinute(soon, minute)};
    const int drawn = kFirstMinute + randomOffset;
    // With offset 5, 10:40 gives 11:20 through the added hour; 10:58 also gives 11:20, because
    // soon is already 11:01.
    const TDateTime reference = minute > kLastMinute ? AddSeconds(now, kHourSeconds) : soon;
    return {drawn, AtMinute(reference, drawn)};
}

TDateTime LaterPassTime(TDateTime now, int minute) {
    return AtMinute(AddSeconds(now, kHourSeconds), minute);
}

TDateTime HourStart(TDateTime now) {
    return AtMinute(now, 0);
}
