#pragma once
// When the feed watcher tries a report again whose download failed: at the next poll first, then
// after waits that double up to an hour; after a day of failures the report is given up. Times
// are the steady clock's, so that a change of the machine's clock moves nothing.
#include <chrono>

class TReportRetry {
public:
    using TClock = std::chrono::steady_clock;

    // second: the length of one second (tests shorten it).
    explicit TReportRetry(std::chrono::milliseconds second = std::chrono::seconds(1))
        : FSecond(second) {}

    static constexpr int MaxWaitSeconds = 3600;
    static constexpr int GiveUpSeconds = 24 * 3600;

    // The report may be tried now.
    bool Due(TClock::time_point now) const { return FFailures == 0 || now >= FNext; }
    // Notes a failure at now; interval is the poll's. True when the report is to be given up.
    bool Failed(TClock::time_point now, std::chrono::milliseconds interval);
    int Failures() const { return FFailures; }

private:
    std::chrono::milliseconds FSecond;
    int FFailures = 0;
    TClock::time_point FFirst;
    TClock::time_point FNext;
};
