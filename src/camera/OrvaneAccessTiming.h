#pragma once
// When the camera fetch thread runs its cycles. Tests put in their own clock and intervals.
#include <chrono>
#include <functional>

// Milliseconds on a clock that never jumps back and keeps counting while the computer sleeps,
// so that cycles missed during a sleep are run on waking.
std::chrono::milliseconds BootClockNow();

struct TFetchTiming {
    std::function<std::chrono::milliseconds()> Now = BootClockNow;
    std::chrono::milliseconds Period{120000}; // from one cycle's due time to the next
    std::chrono::milliseconds Poll{100};      // between looks at the clock and the closing flag
};
