#pragma once
// The agency's clock. Picture names, camera pages and bulletins carry Japan time (Asia/Tokyo,
// UTC+9 all year: Japan keeps no daylight saving), whatever zone this machine is set to. Every
// comparison of "now" with one of those times reads now here; schedules the user sees stay local.
#include "common/DateTime.h"

// Japan's offset from UTC, in seconds.
constexpr int AgencyUtcOffsetSeconds = 9 * 3600;

// Now on the agency's clock.
TDateTime AgencyNow();
// An instant (any zone) as the agency's clock reads it.
TDateTime ToAgencyTime(const QDateTime& instant);
// An agency time as an instant, for comparing with or converting to the machine's own clock.
QDateTime FromAgencyTime(TDateTime agencyTime);
