#pragma once
// Reading the date-times found in picture file names and bulletin pages. 0 means no time.
#include "common/DateTime.h"

#include <QString>

// Exactly 14 digits "yyyyMMddhhmmss"; anything else gives 0. A piece that is not a number is
// also written to the error log as "StrToDateEx".
TDateTime StrToDateEx(const QString& text);
// "平成28年12月6日14時03分" or the same in the Reiwa era (令和), with full-width digits and
// ideographic spaces allowed; the first era name in the text counts. Anything unreadable gives 0.
TDateTime HeiseiToDateTime(const QString& text);
