#pragma once
// The browser user-agent texts the settings dialog offers for the UserAgent setting.
#include <QString>
#include <array>

struct TUserAgentRow {
    const char* Browser;
    const char* Agent;
};

constexpr int UserAgentRowCount = 8;

// In list order; the last row is the program's own default.
const std::array<TUserAgentRow, UserAgentRowCount>& UserAgentRows();
// The first row whose user agent equals text exactly; -1 when none does.
int FindUserAgentRow(const QString& text);
