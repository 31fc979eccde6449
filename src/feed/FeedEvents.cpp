/*
 * Holds the known events in one vector, searched by key, and trims it after every Touch and
 * Restore. Trimming sorts and erases, so elements move: a pointer from Find or a reference from
 * Touch must not be used after either of those calls.
 */
#include "feed/FeedEvents.h"

#include <algorithm>

namespace {
auto WithKey(const QString& key) {
    return [&key](const TFeedEvent& e) {
        return e.Key == key;
    };
}
} // namespace

const TFeedEvent* TFeedEvents::Find(const QString& key) const {
    const auto found = std::find_if(FEvents.begin(), FEvents.end(), WithKey(key));
    return found == FEvents.end() ? nullptr : &*found;
}

TFeedEvent& TFeedEvents::Touch(const QString& key, const QDateTime& time) {
    const auto found = std::find_if(FEvents.begin(), FEvents.end(), WithKey(key));
    if (found == FEvents.end())
        FEvents.push_back({key, {}, false, false, time});
    else if (time.isValid() && (!found->Time.isValid() || time > found->Time))
        found->Time = time;
    Forget(key);
    // Forget may have moved the event, so it is looked up again. It is sure to be found, since
    // Forget spares this key even when its time is over a week old.
    return *std::find_if(FEvents.begin(), FEvents.end(), WithKey(key));
}

void TFeedEvents::Restore(std::vector<TFeedEvent> events) {
    FEvents = std::move(events);
    Forget({});
}

// Oldest first out: those a week older than the newest, then any beyond the count; never the
// event of keep.
void TFeedEvents::Forget(const QString& keep) {
    if (FEvents.empty())
        return;
    std::stable_sort(FEvents.begin(), FEvents.end(),
                     [](const TFeedEvent& a, const TFeedEvent& b) { return a.Time < b.Time; });
    const QDateTime newest = FEvents.back().Time;
    std::erase_if(FEvents, [&](const TFeedEvent& e) {
        // An event without a valid time has no age to judge, so only the count limit below can
        // remove it.
        return e.Key != keep && newest.isValid() && e.Time.isValid() &&
               e.Time.secsTo(newest) > KeptSeconds;
    });
    // With 201 events the first one goes, or the second when the first is the one to keep.
    for (auto it = FEvents.begin(); FEvents.size() > static_cast<size_t>(KeptEvents);)
        it = it->Key == keep ? it + 1 : FEvents.erase(it);
}
