#pragma once
// The large image window's image lock: while it is on, the shown picture stays and newer pictures
// only turn the mark red; it ends by itself after a fixed time.
#include "dates/BootClock.h"

#include <QString>
#include <chrono>
#include <functional>

class TImageLock {
public:
    // Milliseconds on a clock that never jumps: a daylight-saving change or a step of the wall
    // clock neither lengthens the lock nor ends it.
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr qint64 DefaultDurationMs = 180000;

    explicit TImageLock(Clock clock = BootClockNow, qint64 durationMs = DefaultDurationMs);

    // Starts a lock that ends one duration from now; no newer picture yet.
    void Lock();
    void Unlock();
    bool Locked() const { return FLocked; }

    // A newer picture was offered while locked.
    void MarkImageChanged();
    bool ImageChanged() const { return FImageChanged; }

    // The end of the lock has been reached (only meaningful while locked).
    bool Expired() const;
    // Whole seconds until the end of the lock, never below 0.
    int SecondsLeft() const;
    // SecondsLeft as at least three zero-padded digits: "180", "057", "000".
    QString CountdownText() const;

private:
    Clock FClock;
    std::chrono::milliseconds FDuration;
    bool FLocked = false;
    bool FImageChanged = false;
    std::chrono::milliseconds FUnlockTime{0};
};
