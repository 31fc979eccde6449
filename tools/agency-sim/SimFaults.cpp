/*
 * Turns fault names into kinds and keeps a mutex-guarded table with at most one pending fault per
 * target string. The caller passes Take the target names that fit a request, and the order of that
 * list decides which fault wins.
 */
#include "SimFaults.h"

std::optional<SimFaultKind> ParseSimFaultKind(const std::string& text) {
    static const std::map<std::string, SimFaultKind> names = {
        {"404", SimFaultKind::NotFound},    {"500", SimFaultKind::ServerError},
        {"503", SimFaultKind::Unavailable}, {"reset", SimFaultKind::Reset},
        {"stall", SimFaultKind::Stall},     {"short", SimFaultKind::ShortBody},
        {"notjpeg", SimFaultKind::NotJpeg}, {"empty", SimFaultKind::EmptyBody},
        {"huge", SimFaultKind::HugeBody},
    };
    const auto found = names.find(text);
    if (found == names.end())
        return std::nullopt;
    return found->second;
}

// A second Add for a target replaces its kind and count; the counts are not summed.
void SimFaultTable::Add(const std::string& target, SimFaultKind kind, int times) {
    std::lock_guard lock(FLock);
    if (times == 0)
        FEntries.erase(target);
    else
        FEntries[target] = Entry{kind, times};
}

void SimFaultTable::Clear() {
    std::lock_guard lock(FLock);
    FEntries.clear();
}

std::optional<SimFaultKind> SimFaultTable::Take(const std::vector<std::string>& targets) {
    std::lock_guard lock(FLock);
    for (const std::string& target : targets) {
        const auto found = FEntries.find(target);
        if (found == FEntries.end())
            continue;
        const SimFaultKind kind = found->second.Kind;
        // A count of 2 drops to 1, then to 0, and the entry goes; a negative count fails the first
        // test and is never used up.
        if (found->second.Remaining > 0 && --found->second.Remaining == 0)
            FEntries.erase(found);
        return kind;
    }
    return std::nullopt;
}
