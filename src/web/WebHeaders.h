#pragma once
// The headers that go with every answer of the web server, and the few answers it writes itself,
// before or without HTTP parsing (a refused connection, a head that is too long).
#include <array>
#include <string>
#include <utility>

inline constexpr std::array<std::pair<const char*, const char*>, 3> kWebSecurityHeaders{{
    {"Content-Security-Policy", "default-src 'self'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
}};

// A complete answer without a body that closes the connection.
std::string WebClosingReply(int status, const char* reason);
