#pragma once
// A stop request that a worker thread sleeps on: between its steps the worker waits here, and a
// request wakes it at once. Other threads may also hand it results through Notify.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class TStopSignal {
public:
    // Sets the flag and wakes every waiter. Any thread.
    void Request();
    bool Requested() const { return FRequested.load(); }

    // Sleeps for up to time; true when a stop was requested.
    bool Sleep(std::chrono::milliseconds time);
    // Sleeps for up to time or until woken() holds (looked at under the lock, again after every
    // Notify); true when a stop was requested.
    bool SleepUntil(std::chrono::milliseconds time, const std::function<bool()>& woken);
    // Sleeps until done() holds (looked at under the lock, again after every Notify) or a stop is
    // requested; true when done() holds.
    bool WaitUntil(const std::function<bool()>& done);
    // Runs change under the lock, then wakes every waiter.
    void Notify(const std::function<void()>& change);
    // Runs look under the lock.
    void Locked(const std::function<void()>& look);

private:
    std::atomic<bool> FRequested{false};
    std::mutex FLock;
    std::condition_variable FWake;
};
