#pragma once
// When the day summaries are made: a few minutes after midnight on the agency's clock, for the
// day that has just ended, and at the start for the days missed while the program was not
// running, at most the last kSummaryCatchUpDays. Agency times throughout, whatever this machine's
// zone: Japan keeps no daylight saving, so the agency's days are 24 hours long.
#include "common/DateTime.h"

#include <QDate>
#include <vector>

// The minutes after midnight that the tiles' last pictures of a day have to arrive.
constexpr int kSummaryMinutesAfterMidnight = 5;
constexpr int kSummaryCatchUpDays = 7;

// The pass after agencyNow: kSummaryMinutesAfterMidnight past the next midnight, or past this
// one while that has not come.
TDateTime NextSummaryTime(TDateTime agencyNow);

// The days a pass at agencyNow makes the summaries of, where they are missing: the
// kSummaryCatchUpDays days before the last one that has ended kSummaryMinutesAfterMidnight ago,
// oldest first.
std::vector<QDate> SummaryDays(TDateTime agencyNow);
