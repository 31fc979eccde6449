/*
 * Works out the waits between tries and when to give up.
 */
#include "feed/ReportRetry.h"

#include <algorithm>

bool TReportRetry::Failed(TClock::time_point now, std::chrono::milliseconds interval) {
    if (FFailures == 0)
        FFirst = now;
    ++FFailures;
    // Doubling stops long before it could overflow: at the hour.
    const std::chrono::milliseconds most = MaxWaitSeconds * FSecond;
    // At least 1 ms, since doubling zero would never grow.
    std::chrono::milliseconds wait = std::max(interval, std::chrono::milliseconds(1));
    // With a 60 s interval the waits are 60, 120, 240 and so on; the seventh, 3840 s, is cut to
    // 3600 s.
    for (int i = 1; i < FFailures && wait < most; ++i)
        wait *= 2;
    FNext = now + std::min(wait, most);
    return now - FFirst >= GiveUpSeconds * FSecond;
}
