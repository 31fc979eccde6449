#pragma once
// The request target ("/camera?name=...&day=...") as the web server reads it: the path and the
// query fields, percent-decoded, and written back the same way for the addresses the server
// gives out. Outside input: nothing here touches a file; the routes check every value.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TWebTarget {
    std::string Path; // decoded; begins with one "/" and holds no control character
    // Decoded names (never empty) and values in their order; a value may hold any byte.
    std::vector<std::pair<std::string, std::string>> Query;

    // The first value of the field name; null when there is none.
    const std::string* Field(std::string_view name) const;
    bool operator==(const TWebTarget&) const = default;
};

// Nothing when target does not begin with "/", holds a broken percent escape, or its decoded path
// begins with "//" or holds a control character (NUL included). "+" is a blank in the query only;
// fields without a name are passed over.
std::optional<TWebTarget> ParseWebTarget(std::string_view target);
// The target written with every byte but the unreserved ones (and "/" in the path) escaped, so
// that ParseWebTarget gives a parsed target back as it was.
std::string WebTargetText(const TWebTarget& target);
// One query value escaped.
std::string WebQueryValue(std::string_view value);
