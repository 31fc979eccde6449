/*
 * Drives the image lock with a hand-moved clock to check its countdown, its expiry and its memory
 * of a newer picture.
 */
#include "imaging/ImageLock.h"

#include <gtest/gtest.h>

namespace {
// A monotonic clock that moves only when told to.
struct FakeClock {
    std::chrono::milliseconds now{987654321};
    void advanceMs(long long ms) { now += std::chrono::milliseconds(ms); }
    // The returned function points back to this object, so the clock must outlive the lock.
    TImageLock::Clock clock() {
        return [this] {
            return now;
        };
    }
};
} // namespace

TEST(ImageLock, CountsDownFromThreeMinutesToZeroAndNeverBelow) {
    FakeClock clock;
    TImageLock lock(clock.clock());
    lock.Lock();
    EXPECT_TRUE(lock.Locked());
    EXPECT_EQ(lock.CountdownText(), "180");
    EXPECT_FALSE(lock.Expired());

    // The steps add up. After 1 ms, 179.999 s are left and shown as 179, rounded down. After
    // 179,999 ms the text is "000" but the lock expires only with the next millisecond.
    const struct {
        long long afterMs;
        const char* text;
        bool expired;
    } steps[] = {
        {1, "179", false}, {122999, "057", false}, {56999, "000", false},
        {1, "000", true},  {3600000, "000", true},
    };
    for (const auto& step : steps) {
        clock.advanceMs(step.afterMs);
        EXPECT_EQ(lock.CountdownText(), step.text) << step.afterMs;
        EXPECT_EQ(lock.Expired(), step.expired) << step.afterMs;
        EXPECT_GE(lock.SecondsLeft(), 0);
    }
}

TEST(ImageLock, NewerPictureIsRememberedOnlyWhileLockedAndForgottenByTheNextLock) {
    FakeClock clock;
    TImageLock lock(clock.clock(), 5000);
    // Not locked yet, so this mark is ignored.
    lock.MarkImageChanged();
    EXPECT_FALSE(lock.ImageChanged());

    lock.Lock();
    EXPECT_EQ(lock.CountdownText(), "005");
    EXPECT_FALSE(lock.ImageChanged());
    lock.MarkImageChanged();
    EXPECT_TRUE(lock.ImageChanged());

    lock.Unlock();
    EXPECT_FALSE(lock.Locked());
    lock.Lock();
    EXPECT_FALSE(lock.ImageChanged());
}
