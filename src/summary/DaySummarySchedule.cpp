/*
 * Turns the agency's clock into the time of the next pass and the days it covers.
 */
#include "summary/DaySummarySchedule.h"

namespace {
constexpr double kSettleDays = kSummaryMinutesAfterMidnight / (24.0 * 60.0);

QDate DateOf(TDateTime time) {
    return DateTimeToQDateTime(time).date();
}

TDateTime SettledAt(QDate day) {
    TDateTime time = 0;
    TryEncodeDateTime(day.year(), day.month(), day.day(), 0, kSummaryMinutesAfterMidnight, 0, 0,
                      time);
    return time;
}
} // namespace

TDateTime NextSummaryTime(TDateTime agencyNow) {
    const QDate today = DateOf(agencyNow);
    const TDateTime todays = SettledAt(today);
    // At 00:03 this gives 00:05 of the same day; from 00:05 on, tomorrow's.
    return agencyNow < todays ? todays : SettledAt(today.addDays(1));
}

std::vector<QDate> SummaryDays(TDateTime agencyNow) {
    // The day still open: before the pass of 00:05 that is yesterday.
    const QDate open = DateOf(agencyNow - kSettleDays);
    std::vector<QDate> days;
    for (int back = kSummaryCatchUpDays; back >= 1; --back)
        days.push_back(open.addDays(-back));
    return days;
}
