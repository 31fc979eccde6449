// When the feed watcher tries a failed report again, and when it gives up.
#include "feed/ReportRetry.h"

#include <gtest/gtest.h>

TEST(ReportRetry, TheNextPollFirstThenDoublingWaitsUpToAnHourAndGivenUpAfterADay) {
    using namespace std::chrono;
    TReportRetry retry;
    const TReportRetry::TClock::time_point start{};
    const milliseconds interval = seconds(60);
    EXPECT_TRUE(retry.Due(start)) << "never failed";

    // Failures as they come when the report is tried each time it is due: the waits after them.
    const seconds waits[] = {seconds(60),  seconds(120),  seconds(240),  seconds(480),
                             seconds(960), seconds(1920), seconds(3600), seconds(3600)};
    TReportRetry::TClock::time_point now = start;
    for (const seconds wait : waits) {
        EXPECT_FALSE(retry.Failed(now, interval));
        EXPECT_FALSE(retry.Due(now + wait - seconds(1)));
        EXPECT_TRUE(retry.Due(now + wait));
        now += wait;
    }
    // Hourly from there on, until a day has passed since the first failure.
    while (now - start < hours(24) - hours(1)) {
        EXPECT_FALSE(retry.Failed(now, interval));
        now += hours(1);
    }
    EXPECT_TRUE(retry.Failed(start + hours(24), interval));
}
