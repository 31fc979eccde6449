#include "common/StopSignal.h"

void TStopSignal::Request() {
    // Set under the lock so that a waiter cannot miss the wake-up between its look at the flag
    // and its wait.
    Notify([this] { FRequested = true; });
}

bool TStopSignal::Sleep(std::chrono::milliseconds time) {
    std::unique_lock lock(FLock);
    return FWake.wait_for(lock, time, [this] { return Requested(); });
}

bool TStopSignal::SleepUntil(std::chrono::milliseconds time, const std::function<bool()>& woken) {
    std::unique_lock lock(FLock);
    FWake.wait_for(lock, time, [&] { return Requested() || woken(); });
    return Requested();
}

bool TStopSignal::WaitUntil(const std::function<bool()>& done) {
    std::unique_lock lock(FLock);
    FWake.wait(lock, [&] { return done() || Requested(); });
    return done();
}

void TStopSignal::Notify(const std::function<void()>& change) {
    {
        std::lock_guard lock(FLock);
        change();
    }
    FWake.notify_all();
}

void TStopSignal::Locked(const std::function<void()>& look) {
    std::lock_guard lock(FLock);
    look();
}
