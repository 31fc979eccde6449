#pragma once
// The date arithmetic and the layout of the date-time wheel panel: four columns (year, month,
// day, hour), each stepped by the mouse wheel on its own. Pure functions, tested without windows.
#include "common/DateTime.h"
#include "strip/WindowGeometry.h"

enum class TWheelColumn { None, Year, Month, Day, Hour };

struct TWheelDate {
    int Year = 1;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    bool operator==(const TWheelDate&) const = default;
};

// The years the date type holds: the year column stops at them.
constexpr int kWheelFirstYear = 1;
constexpr int kWheelLastYear = 9999;

int DaysInMonth(int year, int month);

// The value before and after the current one in each column. A wrap never carries into the
// next larger unit: hour 23 is followed by hour 0 of the same day.
int PrevMonth(int month);
int NextMonth(int month);
int PrevDay(const TWheelDate& date);
int NextDay(const TWheelDate& date);
int PrevHour(int hour);
int NextHour(int hour);

// One wheel step on a column, to the value before (toPrevious) or after. After a year or month
// step the day is cut to the length of the month: 31 March to February gives 28 or 29 February.
// Years stop at kWheelFirstYear and kWheelLastYear.
TWheelDate StepWheelDate(TWheelDate date, TWheelColumn column, bool toPrevious);

// Year, month, day and hour of a moment.
TWheelDate WheelDateFrom(TDateTime value);
// The moment at the start of the hour.
TDateTime WheelDateTime(const TWheelDate& date);

// Text sizes the layout is measured from, in pixels.
struct TWheelMetrics {
    int KanjiWidth = 0; // "年" in the unit character font
    int YearWidth = 0;  // "2015" in the digit font
    int PairWidth = 0;  // "12" in the digit font
    int LineHeight = 0; // height of "2015" in the digit font
};

struct TWheelLayout {
    TRect Year;
    TRect Month;
    TRect Day;
    TRect Hour;
    int FontHeight = 0;
    int KanjiTop = 0;
    int Width = 0;
    int Height = 0;
};

// The column rectangles and the panel's size; the usual fonts (32, 16, 14, 16) give 216 x 72.
TWheelLayout CalcWheelLayout(const TWheelMetrics& metrics);
// The column under a point, tested in the order year, month, day, hour; None in the gaps.
TWheelColumn WheelColumnAt(const TWheelLayout& layout, int x, int y);
