// When the day summaries are made: on the agency's clock, a few minutes after its midnight, for
// the days that have ended.
#include "summary/DaySummarySchedule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
QString Text(TDateTime time) {
    return FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss"), time);
}
} // namespace

TEST(DaySummarySchedule, NextPassIsFiveMinutesPastTheComingMidnight) {
    struct TCase {
        TDateTime Now;
        const char* Next;
    };
    for (const TCase& c : {TCase{DateTimeAt(2024, 5, 1, 0, 0), "2024-05-01 00:05:00"},
                           TCase{DateTimeAt(2024, 5, 1, 0, 4), "2024-05-01 00:05:00"},
                           TCase{DateTimeAt(2024, 5, 1, 0, 5), "2024-05-02 00:05:00"},
                           TCase{DateTimeAt(2024, 5, 1, 13, 30), "2024-05-02 00:05:00"},
                           TCase{DateTimeAt(2024, 12, 31, 23, 59), "2025-01-01 00:05:00"},
                           TCase{DateTimeAt(2024, 2, 28, 12, 0), "2024-02-29 00:05:00"}}) {
        SCOPED_TRACE(Text(c.Now).toStdString());
        EXPECT_EQ(Text(NextSummaryTime(c.Now)), QLatin1String(c.Next));
    }
}

// Seven days back from the last day that has ended; until 00:05 the day before is still open.
TEST(DaySummarySchedule, APassLooksAtTheSevenDaysThatHaveEnded) {
    struct TCase {
        TDateTime Now;
        QDate First;
        QDate Last;
    };
    for (const TCase& c : {TCase{DateTimeAt(2024, 5, 10, 0, 5), {2024, 5, 3}, {2024, 5, 9}},
                           TCase{DateTimeAt(2024, 5, 10, 18, 0), {2024, 5, 3}, {2024, 5, 9}},
                           TCase{DateTimeAt(2024, 5, 10, 0, 4), {2024, 5, 2}, {2024, 5, 8}},
                           TCase{DateTimeAt(2024, 3, 2, 9, 0), {2024, 2, 24}, {2024, 3, 1}}}) {
        SCOPED_TRACE(Text(c.Now).toStdString());
        const std::vector<QDate> days = SummaryDays(c.Now);
        ASSERT_EQ(days.size(), size_t(kSummaryCatchUpDays));
        EXPECT_EQ(days.front(), c.First);
        EXPECT_EQ(days.back(), c.Last);
        for (size_t i = 1; i < days.size(); ++i)
            EXPECT_EQ(days[i - 1].addDays(1), days[i]);
    }
}
