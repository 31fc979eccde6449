#pragma once
// The web server's access key: 128 random bits, written as base64url (22 characters, what the
// address, the QR code and the settings dialog show) and read back as base64url or hex.
#include <array>
#include <optional>
#include <string>
#include <string_view>

using TWebKeyBytes = std::array<unsigned char, 16>;

// A new key from libsodium's generator, as base64url without padding.
std::string MakeWebKey();
// The key's bits; nothing when text is neither 22 base64url nor 32 hex characters.
std::optional<TWebKeyBytes> DecodeWebKey(std::string_view text);
// Compares in constant time (sodium_memcmp), so that the answer's timing tells nothing of the key.
bool SameWebKey(const TWebKeyBytes& a, const TWebKeyBytes& b);
