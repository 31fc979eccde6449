#pragma once
// The large image window's image lock: while it is on, the shown picture stays and newer pictures
// only turn the mark red; it ends by itself after a fixed time.
#include "common/DateTime.h"

#include <QString>
#include <functional>

class TImageLock {
public:
    using Clock = std::function<TDateTime()>;
    static constexpr qint64 DefaultDurationMs = 180000;

    explicit TImageLock(Clock clock = NowDateTime, qint64 durationMs = DefaultDurationMs);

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
    qint64 FDurationMs;
    bool FLocked = false;
    bool FImageChanged = false;
    TDateTime FUnlockTime = 0;
};
