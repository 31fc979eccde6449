/*
 * Reads the Linux boot-time clock and gives it in whole milliseconds, with the rest cut off.
 */
#include "dates/BootClock.h"

#include <ctime>

std::chrono::milliseconds BootClockNow() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::nanoseconds(now.tv_nsec));
}
