/*
 * Turns 16 random bytes into key text and key text back into bytes through libsodium. Making and
 * decoding both make sure the library is initialised first; comparison works on decoded bytes, so
 * a key matches in either of its two spellings.
 */
#include "web/WebKey.h"

#include <sodium.h>
#include <stdexcept>

namespace {

void EnsureWebSodium() {
    // A static is initialised once even when threads race here; a failure is remembered, so later
    // calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// 16 bytes are 128 bits: at 6 bits a character that takes 22, at 4 bits 32.
constexpr std::size_t kBase64KeyLength = 22;
constexpr std::size_t kHexKeyLength = 32;

} // namespace

std::string MakeWebKey() {
    EnsureWebSodium();
    TWebKeyBytes bytes;
    randombytes_buf(bytes.data(), bytes.size());
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), variant);
    text.resize(kBase64KeyLength); // drops the terminating zero
    sodium_memzero(bytes.data(), bytes.size());
    return text;
}

std::optional<TWebKeyBytes> DecodeWebKey(std::string_view text) {
    EnsureWebSodium();
    TWebKeyBytes bytes;
    std::size_t length = 0;
    const char* end = nullptr;
    int result = -1;
    // The length alone picks the decoder, since the two forms never share one.
    if (text.size() == kBase64KeyLength)
        result = sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr,
                                   &length, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    else if (text.size() == kHexKeyLength)
        result = sodium_hex2bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr,
                                &length, &end);
    // Both decoders stop quietly at a foreign character: only a text read to its end is a key.
    if (result != 0 || length != bytes.size() || end != text.data() + text.size())
        return std::nullopt;
    return bytes;
}

bool SameWebKey(const TWebKeyBytes& a, const TWebKeyBytes& b) {
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
