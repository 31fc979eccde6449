#include "feed/FeedEvents.h"

#include <algorithm>

const TFeedEvent* TFeedEvents::Find(const QString& key) const {
    const auto found = std::find_if(FEvents.begin(), FEvents.end(),
                                    [&](const TFeedEvent& e) { return e.Key == key; });
    return found == FEvents.end() ? nullptr : &*found;
}

TFeedEvent& TFeedEvents::Touch(const QString& key, const QDateTime& time) {
    auto found = std::find_if(FEvents.begin(), FEvents.end(),
                              [&](const TFeedEvent& e) { return e.Key == key; });
    if (found == FEvents.end()) {
        Forget();
        FEvents.push_back({key, {}, false, false, time});
        return FEvents.back();
    }
    if (time.isValid() && (!found->Time.isValid() || time > found->Time))
        found->Time = time;
    return *found;
}

void TFeedEvents::Restore(std::vector<TFeedEvent> events) {
    FEvents = std::move(events);
    Forget();
}

// Oldest first out: those a week older than the newest, then any beyond the count.
void TFeedEvents::Forget() {
    if (FEvents.empty())
        return;
    std::stable_sort(FEvents.begin(), FEvents.end(),
                     [](const TFeedEvent& a, const TFeedEvent& b) { return a.Time < b.Time; });
    const QDateTime newest = FEvents.back().Time;
    std::erase_if(FEvents, [&](const TFeedEvent& e) {
        return newest.isValid() && e.Time.isValid() && e.Time.secsTo(newest) > KeptSeconds;
    });
    // One place is left for the event about to be added.
    const auto keep = static_cast<size_t>(KeptEvents - 1);
    if (FEvents.size() > keep)
        FEvents.erase(FEvents.begin(), FEvents.end() - static_cast<std::ptrdiff_t>(keep));
}
