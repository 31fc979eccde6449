/*
 * Steps one column of a wheel date at a time and works out where the columns lie. WheelColumnAt
 * turns a point into the column that StepWheelDate takes, using the rectangles from
 * CalcWheelLayout. WheelDateFrom and WheelDateTime convert from and to the date type. No state is
 * kept between calls.
 */
#include "browser/DateWheel.h"

#include <QDate>
#include <algorithm>

int DaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

int PrevMonth(int month) {
    return month <= 1 ? 12 : month - 1;
}

int NextMonth(int month) {
    return month >= 12 ? 1 : month + 1;
}

// The wrap stays in the date's own month: the day before 1 February 2015 is 28, still in February.
int PrevDay(const TWheelDate& date) {
    return date.Day <= 1 ? DaysInMonth(date.Year, date.Month) : date.Day - 1;
}

int NextDay(const TWheelDate& date) {
    return date.Day >= DaysInMonth(date.Year, date.Month) ? 1 : date.Day + 1;
}

int PrevHour(int hour) {
    return hour <= 0 ? 23 : hour - 1;
}

int NextHour(int hour) {
    return hour >= 23 ? 0 : hour + 1;
}

TWheelDate StepWheelDate(TWheelDate date, TWheelColumn column, bool toPrevious) {
    switch (column) {
    case TWheelColumn::Year:
        date.Year = std::clamp(date.Year + (toPrevious ? -1 : 1), kWheelFirstYear, kWheelLastYear);
        break;
    case TWheelColumn::Month:
        date.Month = toPrevious ? PrevMonth(date.Month) : NextMonth(date.Month);
        break;
    case TWheelColumn::Day:
        date.Day = toPrevious ? PrevDay(date) : NextDay(date);
        break;
    case TWheelColumn::Hour:
        date.Hour = toPrevious ? PrevHour(date.Hour) : NextHour(date.Hour);
        break;
    case TWheelColumn::None:
        break;
    }
    // Month lengths differ, and 29 February needs a leap year. The cut day is not remembered: 31
    // January stepped to February 2015 gives 28, and on to March it stays 28.
    if (column == TWheelColumn::Year || column == TWheelColumn::Month)
        date.Day = std::min(date.Day, DaysInMonth(date.Year, date.Month));
    return date;
}

TWheelDate WheelDateFrom(TDateTime value) {
    const QDateTime moment = DateTimeToQDateTime(value);
    return {moment.date().year(), moment.date().month(), moment.date().day(), moment.time().hour()};
}

// Minutes and below are passed as zero, so 14:37 taken apart by WheelDateFrom comes back as 14:00.
TDateTime WheelDateTime(const TWheelDate& date) {
    TDateTime value = 0;
    TryEncodeDateTime(date.Year, date.Month, date.Day, date.Hour, 0, 0, 0, value);
    return value;
}

// Works left to right, each column starting after the previous one's unit character. With year 32,
// pair 16, character 14 and line height 16, the right edges are 48, 94, 140 and 190, so the width
// is 190 + 14 + 12 = 216.
TWheelLayout CalcWheelLayout(const TWheelMetrics& m) {
    const int h = m.LineHeight;
    const int top = 8;
    const int bottom = 3 * h + 16;
    TWheelLayout layout;
    layout.FontHeight = h;
    layout.Year = {8, top, 8 + m.YearWidth + 8, bottom};
    const int monthLeft = layout.Year.Right + m.KanjiWidth + 8;
    layout.Month = {monthLeft, top, monthLeft + m.PairWidth + 8, bottom};
    const int dayLeft = layout.Month.Right + m.KanjiWidth + 8;
    layout.Day = {dayLeft, top, dayLeft + m.PairWidth + 8, bottom};
    const int hourLeft = layout.Day.Right + m.KanjiWidth + 12;
    layout.Hour = {hourLeft, top, hourLeft + m.PairWidth + 8, bottom};
    layout.Width = layout.Hour.Right + m.KanjiWidth + 12;
    layout.KanjiTop = h + 12;
    layout.Height = 3 * h + 24;
    return layout;
}

TWheelColumn WheelColumnAt(const TWheelLayout& layout, int x, int y) {
    if (layout.Year.Contains(x, y))
        return TWheelColumn::Year;
    if (layout.Month.Contains(x, y))
        return TWheelColumn::Month;
    if (layout.Day.Contains(x, y))
        return TWheelColumn::Day;
    if (layout.Hour.Contains(x, y))
        return TWheelColumn::Hour;
    return TWheelColumn::None;
}
