/*
 * Turns a request target into a decoded path and query fields, and writes such a target back.
 * ParseWebTarget cuts at the separators before it decodes, so an escaped "?", "&" or "=" remains
 * part of a name or value, and WebTargetText escapes these again. Parsing is all or nothing: one
 * broken escape refuses the whole target.
 */
#include "web/WebTarget.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded, and "+" as a blank when plusIsBlank; false for a broken escape.
bool DecodeWebText(std::string_view text, bool plusIsBlank, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must be there: "%41" has size 3 and passes with i at 0, "%4" is refused.
            if (i + 2 >= text.size())
                return false;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            // "%2F" gives 2 * 16 + 15 = 47, the "/". The decoded byte is not looked at again, so
            // "%2541" becomes "%41" and not "A".
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += plusIsBlank && c == '+' ? ' ' : c;
        }
    }
    return true;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void AppendEscaped(std::string_view text, bool keepSlash, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // char may be signed; a byte such as 0xE7 would then be negative and its shift no index
        // into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte) || (keepSlash && c == '/')) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
}

} // namespace

// The pointer leads into Query and holds only while the target lives unchanged. Names are compared
// with case.
const std::string* TWebTarget::Field(std::string_view name) const {
    for (const auto& [fieldName, value] : Query)
        if (fieldName == name)
            return &value;
    return nullptr;
}

std::optional<TWebTarget> ParseWebTarget(std::string_view target) {
    if (target.empty() || target.front() != '/')
        return std::nullopt;
    const std::size_t question = target.find('?');
    TWebTarget parsed;
    // Decoded before the checks below, so that "/%2Fhost" is refused like "//host" and "%00" like
    // a raw NUL.
    if (!DecodeWebText(target.substr(0, question), false, parsed.Path))
        return std::nullopt;
    // "//host" would name another site where the path is given back in a Location header.
    if (parsed.Path.starts_with("//"))
        return std::nullopt;
    for (const char c : parsed.Path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    if (question == std::string_view::npos)
        return parsed;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        // The rest is cut off before the field is looked at, so the continue for an empty field,
        // as in "a=1&&b=2", still moves on.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (field.empty())
            continue;
        const std::size_t equals = field.find('=');
        std::string name;
        std::string value;
        // Only the first "=" separates: "a=b=c" gives the value "b=c", and "a" alone an empty one.
        // A broken escape refuses the target even in a field without a name.
        if (!DecodeWebText(field.substr(0, equals), true, name) ||
            (equals != std::string_view::npos &&
             !DecodeWebText(field.substr(equals + 1), true, value)))
            return std::nullopt;
        if (!name.empty())
            parsed.Query.emplace_back(std::move(name), std::move(value));
    }
    return parsed;
}

std::string WebQueryValue(std::string_view value) {
    std::string out;
    AppendEscaped(value, false, out);
    return out;
}

std::string WebTargetText(const TWebTarget& target) {
    std::string text;
    AppendEscaped(target.Path, true, text);
    // "?" stands before the first field and "&" before each later one; without fields neither is
    // written.
    char separator = '?';
    for (const auto& [name, value] : target.Query) {
        text += separator;
        AppendEscaped(name, false, text);
        text += '=';
        AppendEscaped(value, false, text);
        separator = '&';
    }
    return text;
}
