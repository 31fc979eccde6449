#pragma once
// When the camera fetch thread runs its cycles. Tests put in their own clock and intervals.
#include "common/BootClock.h"

#include <chrono>
#include <functional>

struct TFetchTiming {
    // The boot clock: cycles missed during a sleep are run on waking.
    std::function<std::chrono::milliseconds()> Now = BootClockNow;
    std::chrono::milliseconds Period{120000}; // from one cycle's due time to the next
    std::chrono::milliseconds Poll{100};      // between looks at the clock and the closing flag
};
