#pragma once
// When the camera fetch thread runs its cycles. Tests put in their own clock and intervals.
#include "dates/BootClock.h"

#include <chrono>
#include <functional>

struct TFetchTiming {
    // The boot clock: cycles missed during a sleep are run on waking.
    std::function<std::chrono::milliseconds()> Now = BootClockNow;
    // From one cycle's due time to the next, until the thread is given another (SetPeriod).
    std::chrono::milliseconds Period{120000};
    // Longest sleep before the clock is read again. The thread sleeps until the next due time
    // (a stop request wakes it at once), but the sleep's own clock stands still while the
    // computer sleeps: cycles missed meanwhile start at most this long after waking.
    std::chrono::milliseconds MaxWait{30000};
};
