#pragma once
// The clock for waits and deadlines that must not follow the wall clock.
#include <chrono>

// Milliseconds on a clock that never jumps (daylight saving and clock steps leave it alone) and
// keeps counting while the computer sleeps.
std::chrono::milliseconds BootClockNow();
