/*
 * Carries pictures and cycle reports from pushing threads to one receiver in two separate queues
 * under one lock. A push stores its item first and then wakes the receiver, which calls Waking
 * before it empties the queues. The free functions add tolerance of a missing list.
 */
#include "common/FetchedImages.h"

std::atomic<TImageRecList*> FetchedImages{nullptr};

void TImageRecList::Push(PImageListRec rec) {
    {
        std::lock_guard lock(FLock);
        FItems.push_back(std::move(rec));
    }
    // The lock is released by now, so a callback that pops at once does not wait on this thread's
    // own lock.
    WakeReceiver();
}

void TImageRecList::PushReport(TCycleReport report) {
    {
        std::lock_guard lock(FLock);
        FReports.push_back(std::move(report));
    }
    WakeReceiver();
}

void TImageRecList::WakeReceiver() {
    // exchange returns the old value, so of several threads pushing together only the one that
    // turns the flag from false to true makes the call.
    if (FWakeUp && !FWakePending.exchange(true))
        FWakeUp();
}

PImageListRec TImageRecList::Pop() {
    std::lock_guard lock(FLock);
    if (FItems.empty())
        return nullptr;
    PImageListRec rec = std::move(FItems.front());
    FItems.pop_front();
    return rec;
}

std::optional<TCycleReport> TImageRecList::PopReport() {
    std::lock_guard lock(FLock);
    if (FReports.empty())
        return std::nullopt;
    TCycleReport report = std::move(FReports.front());
    FReports.pop_front();
    return report;
}

int TImageRecList::Count() const {
    std::lock_guard lock(FLock);
    return static_cast<int>(FItems.size());
}

void TImageRecList::SetWakeUp(std::function<void()> wakeUp) {
    FWakeUp = std::move(wakeUp);
}

void TImageRecList::Waking() {
    // Before the receiver looks at the list: a push after this wakes it again, one before it is
    // taken now.
    FWakePending = false;
}

void PushImageRec(TImageRecList* list, PImageListRec rec) {
    // A null record is dropped, because Pop returns null to mean an empty list.
    if (list && rec)
        list->Push(std::move(rec));
}

PImageListRec PopImageRec(TImageRecList* list) {
    return list ? list->Pop() : nullptr;
}

int ImageRecCount(const TImageRecList* list) {
    return list ? list->Count() : 0;
}
