#pragma once
// The program's date-time value: days since 1899-12-30 00:00 local time as a double,
// the form the saved settings and the page parsers use. 0 means "no time".
#include <QDateTime>

using TDateTime = double;

// Milliseconds in one unit of TDateTime.
inline constexpr double kMsPerDay = 86400000.0;
inline constexpr qint64 kSecondsPerHour = 3600;

// Builds a date-time from its parts; false when the parts do not form a valid date-time.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec,
                       TDateTime& out);
// Date and time of day as they stand, in a QDateTime without local-time adjustments.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
TDateTime NowDateTime();
// Formats with a QDateTime pattern ("yyyy/MM/dd hh:mm:ss").
QString FormatDateTime(const QString& pattern, TDateTime value);
