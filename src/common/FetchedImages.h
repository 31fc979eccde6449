#pragma once
// The locked first-in first-out hand-over list between the fetch threads and the main window.
#include "common/ImageRec.h"

#include <atomic>
#include <deque>
#include <mutex>

class TImageRecList {
public:
    void Push(PImageListRec rec);
    PImageListRec Pop();
    int Count() const;

private:
    mutable std::mutex FLock;
    std::deque<PImageListRec> FItems;
};

// Exists from the end of the main window's creation to the end of its destruction.
extern std::atomic<TImageRecList*> FetchedImages;

// Each does nothing / returns nothing when the list is missing.
void PushImageRec(TImageRecList* list, PImageListRec rec);
PImageListRec PopImageRec(TImageRecList* list);
int ImageRecCount(const TImageRecList* list);
