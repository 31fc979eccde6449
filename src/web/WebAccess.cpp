/*
 * Judges a request by its address and the key it brings. Check works in a fixed order: a running
 * lockout answers first, then a missing key, then the comparison in Matches, so a wrong key alone
 * is entered in the table of attempts. One mutex covers the key and the table; Matches and Forget
 * do not take it and rely on Check holding it.
 */
#include "web/WebAccess.h"

#include <sodium.h>

namespace {

constexpr std::chrono::minutes kLockWindow{1};

} // namespace

TWebAccess::TWebAccess(int wrongKeysPerMinute, TWebClock clock)
    : FWrongKeysPerMinute(wrongKeysPerMinute), FClock(std::move(clock)) {}

void TWebAccess::SetKey(const TWebKeyBytes& key) {
    std::lock_guard lock(FLock);
    FKey = key;
}

bool TWebAccess::Matches(const std::string& text) const {
    auto bytes = DecodeWebKey(text);
    if (!bytes)
        return false;
    const bool same = SameWebKey(*bytes, FKey);
    // Wipes the decoded copy of the presented key; unlike a plain memset, sodium_memzero is not
    // optimized away.
    sodium_memzero(bytes->data(), bytes->size());
    return same;
}

void TWebAccess::Forget(std::chrono::steady_clock::time_point now) {
    for (auto it = FAttempts.begin(); it != FAttempts.end();) {
        auto& wrong = it->second.Wrong;
        while (!wrong.empty() && now - wrong.front() >= kLockWindow)
            wrong.pop_front();
        // An entry still locked must stay although its list is empty, or the lockout would end
        // early.
        if (wrong.empty() && it->second.LockedUntil <= now)
            it = FAttempts.erase(it);
        else
            ++it;
    }
}

TWebVerdict TWebAccess::Check(const std::string& address, const std::string* queryKey,
                              const std::string* cookieKey) {
    const auto now = FClock();
    std::lock_guard lock(FLock);
    if (const auto it = FAttempts.find(address);
        it != FAttempts.end() && now < it->second.LockedUntil)
        return TWebVerdict::Locked;

    const std::string* presented = queryKey ? queryKey : cookieKey;
    if (!presented)
        return TWebVerdict::Unauthorized;
    if (Matches(*presented))
        return queryKey ? TWebVerdict::KeyAccepted : TWebVerdict::Allowed;

    if (FAttempts.size() >= kMaxAddresses)
        Forget(now);
    // A flood of addresses is not remembered beyond the table: each of them still needs the key.
    if (FAttempts.size() >= kMaxAddresses && !FAttempts.contains(address))
        return TWebVerdict::Unauthorized;
    auto& attempts = FAttempts[address];
    auto& wrong = attempts.Wrong;
    while (!wrong.empty() && now - wrong.front() >= kLockWindow)
        wrong.pop_front();
    wrong.push_back(now);
    // With a limit of 3, the fourth wrong key within the window locks the address.
    if (static_cast<int>(wrong.size()) <= FWrongKeysPerMinute)
        return TWebVerdict::Unauthorized;
    wrong.clear();
    attempts.LockedUntil = now + kLockWindow;
    return TWebVerdict::Locking;
}
