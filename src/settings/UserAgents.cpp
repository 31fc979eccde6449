/*
 * Keeps one fixed table that pairs browser names with user-agent texts, and finds a text's row by
 * walking that table from the top.
 */
#include "settings/UserAgents.h"

const std::array<TUserAgentRow, UserAgentRowCount>& UserAgentRows() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    // UserAgentRowCount must match the list: extra rows do not compile, and missing ones leave
    // null texts at the end.
    static const std::array<TUserAgentRow, UserAgentRowCount> rows = {{
        {"IE11", "Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko"},
        {"IE10", "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; WOW64; Trident/6.0)"},
        {"IE9", "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"},
        {"FireFox", "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:39.0) Gecko/20100101 Firefox/39.0"},
        {"Chrome", "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
                   "Chrome/43.0.2357.132 Safari/537.36"},
        {"Opera", "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/43.0.2357.125 Safari/537.36 OPR/30.0.1835.88"},
        {"Edge", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                 "Gecko) Chrome/42.0.2311.135 Safari/537.36 Edge/12.10162"},
        {"Original", "Orvane v1"},
    }};
    return rows;
}

int FindUserAgentRow(const QString& text) {
    const auto& rows = UserAgentRows();
    // The whole text is compared, case included: "Orvane v1" gives 7, while "orvane v1" gives -1.
    for (int i = 0; i < UserAgentRowCount; ++i)
        if (text == QLatin1String(rows[i].Agent))
            return i;
    return -1;
}
