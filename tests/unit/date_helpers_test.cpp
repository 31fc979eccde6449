/*
 * Checks the conversions between text, time zones and the program's TDateTime. Expected values
 * come from TryEncodeDateTime through Encoded, and 0 is the result for text that cannot be read.
 * StrToDateEx and HeiseiToDateTime are also watched for what they write to the error log, so a
 * TempAppPath has to be alive before they are called. The AgencyTime part goes both ways between
 * instants and the Japanese clock.
 */
#include "TestSupport.h"
#include "dates/AgencyTime.h"
#include "dates/DateHelpers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
// A date that cannot be encoded fails the test that asks for it, so a mistyped expected value does
// not pass as 0.
TDateTime Encoded(int y, int mo, int d, int h, int mi, int s) {
    TDateTime t = 0;
    EXPECT_TRUE(TryEncodeDateTime(y, mo, d, h, mi, s, 0, t));
    return t;
}

int LogLines(const TempAppPath& app) {
    return static_cast<int>(
        ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))).count('\n'));
}
} // namespace

TEST(DateHelpers, StrToDateExReadsFourteenDigitsAndLogsOnlyPiecesThatAreNotNumbers) {
    struct Case {
        const char* text;
        TDateTime expected;
        bool logged;
    };
    // The text is cut into pieces of 4, 2, 2, 2, 2 and 2 characters. "2016-2-6140312" gives -2 and
    // -6, numbers but no month or day, hence no log line; "20161206 40312" gives the hour " 4",
    // which is no number and is logged. Lengths of 13 and 15 give 0 without a log line.
    const Case cases[] = {
        {"20161206140312", Encoded(2016, 12, 6, 14, 3, 12), false},
        {"20240229235959", Encoded(2024, 2, 29, 23, 59, 59), false},
        {"2016120614031", 0, false},
        {"201612061403120", 0, false},
        {"20161306140312", 0, false},
        {"20230229000000", 0, false},
        {"20161206240000", 0, false},
        {"20161206146000", 0, false},
        {"2016120614031a", 0, true},
        {"2016１２06140312", 0, true},
        {"2016-2-6140312", 0, false},
        {"20161206 40312", 0, true},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so its log starts empty and the count belongs to this text
        // alone.
        TempAppPath app;
        EXPECT_DOUBLE_EQ(StrToDateEx(QString::fromUtf8(c.text)), c.expected) << c.text;
        EXPECT_EQ(LogLines(app), c.logged ? 1 : 0) << c.text;
    }
    TempAppPath app;
    StrToDateEx(QStringLiteral("2016120614031a"));
    EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))))
                    .contains(QStringLiteral("-StrToDateEx:'1a' is not a valid integer value")));
}

TEST(DateHelpers, EraDatesInHeiseiAndReiwa) {
    struct Case {
        QString text;
        TDateTime expected;
    };
    // Heisei year 28 is 1988 + 28 = 2016 and Reiwa 6 is 2018 + 6 = 2024. Half and full width
    // digits and spaces both work; the first year written 元 does not, and gives 0 like an
    // impossible date.
    const Case cases[] = {
        {QStringLiteral("平成２８年１２月　６日１４時０３分"), Encoded(2016, 12, 6, 14, 3, 0)},
        {QStringLiteral("平成28年12月6日14時03分発表"), Encoded(2016, 12, 6, 14, 3, 0)},
        {QStringLiteral("<td>平成 1年 1月 8日 0時 0分</td>"), Encoded(1989, 1, 8, 0, 0, 0)},
        {QStringLiteral("令和６年　５月２１日０９時１５分"), Encoded(2024, 5, 21, 9, 15, 0)},
        {QStringLiteral("令和1年5月1日00時00分"), Encoded(2019, 5, 1, 0, 0, 0)},
        {QStringLiteral("令和6年1月2日3時4分 (平成36年)"), Encoded(2024, 1, 2, 3, 4, 0)},
        {QStringLiteral("平成元年1月8日0時0分"), 0},
        {QStringLiteral("令和元年5月1日0時0分"), 0},
        {QStringLiteral("2016年12月6日14時03分"), 0},
        {QStringLiteral("昭和64年1月7日0時0分"), 0},
        {QStringLiteral("平成28年13月6日14時03分"), 0},
        {QStringLiteral("平成28年2月30日14時03分"), 0},
        {QStringLiteral("平成28年12月6日24時00分"), 0},
        {QStringLiteral("平成28年12月6日14時"), 0},
        {QString(), 0},
    };
    TempAppPath app;
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HeiseiToDateTime(c.text), c.expected) << c.text.toStdString();
    EXPECT_EQ(LogLines(app), 0);
}

TEST(AgencyTime, InstantsReadOnTheJapaneseClockWhateverTheirZone) {
    struct Case {
        const char* name;
        QDateTime instant;
        TDateTime agency;
    };
    // The clock is UTC+9 all year: noon at UTC+11 is 01:00 UTC and so 10:00.
    const Case cases[] = {
        {"UTC midnight", QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
         Encoded(2024, 1, 1, 9, 0, 0)},
        {"UTC evening crosses the date", QDateTime(QDate(2024, 12, 31), QTime(15, 30), Qt::UTC),
         Encoded(2025, 1, 1, 0, 30, 0)},
        {"Sydney summer time (UTC+11)",
         QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone(11 * 3600)),
         Encoded(2024, 1, 15, 10, 0, 0)},
        {"Berlin summer time (UTC+2)", QDateTime(QDate(2024, 7, 1), QTime(2, 0), QTimeZone(7200)),
         Encoded(2024, 7, 1, 9, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ToAgencyTime(c.instant), c.agency) << c.name;
        EXPECT_EQ(FromAgencyTime(c.agency).toMSecsSinceEpoch(), c.instant.toMSecsSinceEpoch())
            << c.name;
    }
    const qint64 difference =
        std::abs(FromAgencyTime(AgencyNow()).secsTo(QDateTime::currentDateTimeUtc()));
    EXPECT_LE(difference, 2);
}
