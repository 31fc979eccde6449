/*
 * Checks the arithmetic behind a wheel for choosing year, month, day and hour, without any window.
 * StepWheelDate moves one column and leaves the others alone, apart from cutting the day to the
 * new month's length. WheelDateFrom and WheelDateTime go from a moment to the wheel and back, and
 * CalcWheelLayout gives the rectangles in which WheelColumnAt looks up the column under a point.
 */
#include "browser/DateWheel.h"

#include <gtest/gtest.h>

namespace {
using C = TWheelColumn;

struct WheelCase {
    const char* name;
    TWheelDate from;
    C column;
    bool toPrevious;
    TWheelDate to;
};

// Month, day and hour turn round within their own unit and carry nothing over: 23 goes to 0 on the
// same day and December to January of the same year. The year does not turn round but stops at 1
// and 9999. A day past the end of the new month is cut, so 31 January becomes 29 February in 2016
// and 28 in 2015.
const WheelCase kWheelCases[] = {
    {"31 January to February, leap year", {2016, 1, 31, 10}, C::Month, false, {2016, 2, 29, 10}},
    {"31 January to February, common year", {2015, 1, 31, 10}, C::Month, false, {2015, 2, 28, 10}},
    {"31 March back to February", {2015, 3, 31, 10}, C::Month, true, {2015, 2, 28, 10}},
    {"31 May back to April", {2016, 5, 31, 10}, C::Month, true, {2016, 4, 30, 10}},
    {"29 February 2016 back a year", {2016, 2, 29, 7}, C::Year, true, {2015, 2, 28, 7}},
    {"29 February 2016 on a year", {2016, 2, 29, 7}, C::Year, false, {2017, 2, 28, 7}},
    {"hour 23 to 0 of the same day", {2016, 12, 31, 23}, C::Hour, false, {2016, 12, 31, 0}},
    {"hour 0 back to 23 of the same day", {2016, 1, 1, 0}, C::Hour, true, {2016, 1, 1, 23}},
    {"day 1 of March back to 31, month kept", {2016, 3, 1, 5}, C::Day, true, {2016, 3, 31, 5}},
    {"last day of February on to 1", {2015, 2, 28, 5}, C::Day, false, {2015, 2, 1, 5}},
    {"December on to January, year kept", {2016, 12, 15, 5}, C::Month, false, {2016, 1, 15, 5}},
    {"January back to December, year kept", {2016, 1, 15, 5}, C::Month, true, {2016, 12, 15, 5}},
    {"a turn over a gap", {2016, 1, 31, 23}, C::None, false, {2016, 1, 31, 23}},
    {"year 1 stays", {1, 6, 1, 0}, C::Year, true, {1, 6, 1, 0}},
    {"year 9999 stays", {9999, 6, 1, 0}, C::Year, false, {9999, 6, 1, 0}},
};
} // namespace

TEST(DateWheel, StepsEachColumnWithWrapsAndTheDayCut) {
    for (const WheelCase& c : kWheelCases) {
        SCOPED_TRACE(c.name);
        const TWheelDate to = StepWheelDate(c.from, c.column, c.toPrevious);
        EXPECT_EQ(to.Year, c.to.Year);
        EXPECT_EQ(to.Month, c.to.Month);
        EXPECT_EQ(to.Day, c.to.Day);
        EXPECT_EQ(to.Hour, c.to.Hour);
    }
}

TEST(DateWheel, NeighboursWrapWithinTheirUnit) {
    EXPECT_EQ(PrevMonth(1), 12);
    EXPECT_EQ(NextMonth(12), 1);
    // Back from day 1 leads to the end of the same month, not the one before: 29 in February 2016,
    // while January would give 31.
    EXPECT_EQ(PrevDay({2016, 2, 1, 0}), 29);
    EXPECT_EQ(PrevDay({2015, 2, 1, 0}), 28);
    EXPECT_EQ(NextDay({2016, 4, 30, 0}), 1);
    EXPECT_EQ(PrevHour(0), 23);
    EXPECT_EQ(NextHour(23), 0);
}

TEST(DateWheel, MomentIsTheStartOfTheHour) {
    TDateTime now = 0;
    ASSERT_TRUE(TryEncodeDateTime(2016, 12, 6, 14, 37, 12, 0, now));
    const TWheelDate date = WheelDateFrom(now);
    EXPECT_EQ(date, (TWheelDate{2016, 12, 6, 14}));
    // Minutes and seconds are lost on the way, so 14:37:12 comes back as 14:00:00.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss"), WheelDateTime(date)),
              QStringLiteral("2016-12-06 14:00:00"));
}

TEST(DateWheel, LayoutOfTheUsualFontsAndItsColumns) {
    const TWheelLayout layout = CalcWheelLayout({14, 32, 16, 16});
    EXPECT_EQ(layout.Width, 216);
    EXPECT_EQ(layout.Height, 72);
    EXPECT_EQ(layout.Year, (TRect{8, 8, 48, 64}));
    EXPECT_EQ(layout.Month, (TRect{70, 8, 94, 64}));
    EXPECT_EQ(layout.Day, (TRect{116, 8, 140, 64}));
    EXPECT_EQ(layout.Hour, (TRect{166, 8, 190, 64}));
    EXPECT_EQ(layout.KanjiTop, 28);
    EXPECT_EQ(layout.FontHeight, 16);

    // The first and the last point inside Year: its right edge 48 and bottom edge 64 are already
    // outside.
    EXPECT_EQ(WheelColumnAt(layout, 8, 8), TWheelColumn::Year);
    EXPECT_EQ(WheelColumnAt(layout, 47, 63), TWheelColumn::Year);
    EXPECT_EQ(WheelColumnAt(layout, 80, 30), TWheelColumn::Month);
    EXPECT_EQ(WheelColumnAt(layout, 139, 30), TWheelColumn::Day);
    EXPECT_EQ(WheelColumnAt(layout, 166, 30), TWheelColumn::Hour);
    // The unit characters, the margins and the right and bottom edges belong to no column.
    for (const QPoint gap : {QPoint(48, 30), QPoint(55, 30), QPoint(150, 30), QPoint(200, 30),
                             QPoint(20, 7), QPoint(20, 64), QPoint(4, 30)})
        EXPECT_EQ(WheelColumnAt(layout, gap.x(), gap.y()), TWheelColumn::None)
            << gap.x() << "," << gap.y();
}
