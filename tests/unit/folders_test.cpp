/*
 * Checks that a picture time turns into the folder paths year/month/day and year/month/day/hour,
 * with zeros filled in. The times are encoded from plain date parts and formatted back without
 * passing through the local time zone. The second test changes the zone of the whole process and
 * has to put it back.
 */
#include "store/DatedFolders.h"

#include <ctime>
#include <gtest/gtest.h>

TEST(Folders, DatedFoldersUseFourDigitYearsAndTwoDigitPartsOnTheTwentyFourHourClock) {
    struct Case {
        int y, mo, d, h, mi;
        const char* hour;
        const char* day;
    };
    const Case cases[] = {
        {2016, 12, 6, 4, 5, "X/2016/12/06/04", "X/2016/12/06"},
        {2024, 1, 31, 23, 59, "X/2024/01/31/23", "X/2024/01/31"},
        {2000, 2, 29, 0, 0, "X/2000/02/29/00", "X/2000/02/29"},
        {2023, 7, 1, 12, 30, "X/2023/07/01/12", "X/2023/07/01"},
    };
    for (const Case& c : cases) {
        TDateTime t = 0;
        ASSERT_TRUE(TryEncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, 0, 0, t));
        EXPECT_EQ(HourFolder(QStringLiteral("X"), t), QString::fromUtf8(c.hour));
        EXPECT_EQ(DayFolder(QStringLiteral("X"), t), QString::fromUtf8(c.day));
    }
}

TEST(Folders, DatedFoldersOfAnHourThatTheLocalClockSkipsStayInThatHour) {
    // Picture times are the agency's wall clock; a local daylight-saving gap must not move them.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    TDateTime t = 0;
    // Berlin's clocks jump from 02:00 to 03:00 on this day, so 02:30 does not exist there. A
    // conversion through local time could give folder 03.
    ASSERT_TRUE(TryEncodeDateTime(2024, 3, 31, 2, 30, 0, 0, t));
    const QString hour = HourFolder(QStringLiteral("X"), t);
    const QString day = DayFolder(QStringLiteral("X"), t);
    const QString tileTime = FormatDateTime(QStringLiteral("hh:mm:ss"), t);
    // Restored before the checks, and a variable that was unset is removed again instead of being
    // set to empty text.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
    EXPECT_EQ(hour, QStringLiteral("X/2024/03/31/02"));
    EXPECT_EQ(day, QStringLiteral("X/2024/03/31"));
    EXPECT_EQ(tileTime, QStringLiteral("02:30:00"));
}
