#pragma once
// The locked first-in first-out hand-over list between the fetch threads and the main window.
#include "common/CycleReport.h"
#include "common/ImageRec.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class TImageRecList {
public:
    void Push(PImageListRec rec);
    PImageListRec Pop();
    int Count() const;
    // The end of a cycle, beside the records: wakes the receiver as a push does, and never
    // counts as a record.
    void PushReport(TCycleReport report);
    std::optional<TCycleReport> PopReport();

    // The receiver's wake-up: called on the pushing thread, outside the lock, by the first push
    // after the receiver last called Waking, so that a burst of pushes wakes it once. Set before
    // any thread pushes.
    void SetWakeUp(std::function<void()> wakeUp);
    // The receiver is about to take what waits: the next push wakes it again.
    void Waking();

private:
    void WakeReceiver();

    mutable std::mutex FLock;
    std::deque<PImageListRec> FItems;
    std::deque<TCycleReport> FReports;
    std::function<void()> FWakeUp;
    std::atomic<bool> FWakePending{false};
};

// Exists from the end of the main window's creation to the end of its destruction.
extern std::atomic<TImageRecList*> FetchedImages;

// Each does nothing / returns nothing when the list is missing.
void PushImageRec(TImageRecList* list, PImageListRec rec);
PImageListRec PopImageRec(TImageRecList* list);
int ImageRecCount(const TImageRecList* list);
