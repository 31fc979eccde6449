#pragma once
// Who may use the web server: the holder of the current key, from an address that has not been
// guessing. More than the allowed wrong keys within a minute lock that address out for a minute,
// the right key included, so that guessing gains nothing. Any thread.
#include "web/WebKey.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

using TWebClock = std::function<std::chrono::steady_clock::time_point()>;

enum class TWebVerdict {
    Allowed,      // the cookie holds the key
    KeyAccepted,  // the address holds the key: answer with the cookie and a clean address
    Unauthorized, // no key, or a wrong one
    Locking,      // one wrong key too many: the address is locked out from now on
    Locked,       // the address is locked out
};

class TWebAccess {
public:
    TWebAccess(int wrongKeysPerMinute, TWebClock clock);

    void SetKey(const TWebKeyBytes& key);
    // queryKey and cookieKey are null when the request had none; the address's key is looked at
    // first, since it is what a new link brings.
    TWebVerdict Check(const std::string& address, const std::string* queryKey,
                      const std::string* cookieKey);

private:
    struct TAttempts {
        std::deque<std::chrono::steady_clock::time_point> Wrong; // within the last minute
        std::chrono::steady_clock::time_point LockedUntil{};
    };
    // Keeps a flood of addresses from growing the table without end.
    static constexpr std::size_t kMaxAddresses = 1024;

    bool Matches(const std::string& text) const;
    void Forget(std::chrono::steady_clock::time_point now);

    const int FWrongKeysPerMinute;
    const TWebClock FClock;
    std::mutex FLock;
    TWebKeyBytes FKey{};
    std::map<std::string, TAttempts> FAttempts;
};
