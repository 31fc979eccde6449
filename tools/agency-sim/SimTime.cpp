/*
 * Converts between instants and the time texts of pages, picture names, XML and HTTP headers. The
 * Japanese texts go through JapanTime, which shifts by the fixed offset and then splits the result
 * as UTC, so the machine's own zone has no influence. JapanTimeToInstant is the reverse step, and
 * ParsePictureStamp relies on it to turn down impossible dates. The functions share no state.
 */
#include "SimTime.h"

#include <cstdio>

namespace {
// The parts read as a Japanese clock, but the structure still counts as UTC; turning it back into
// an instant needs the offset subtracted again.
std::tm JapanTime(std::time_t time) {
    const std::time_t shifted = time + SimJapanOffsetSeconds;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    return parts;
}

// The digits argument is a minimum width: 5 with 2 gives "０５", and 12 with 1 gives "１２". The value
// must not be negative, as a minus sign would not map to a digit.
std::string FullWidth(int value, int digits) {
    char ascii[16];
    std::snprintf(ascii, sizeof ascii, "%0*d", digits, value);
    std::string text;
    for (const char* c = ascii; *c; ++c) {
        // U+FF10 + digit in UTF-8: EF BC 90..99.
        text += "\xEF\xBC";
        text += static_cast<char>(0x90 + (*c - '0'));
    }
    return text;
}
} // namespace

std::string PictureStamp(std::time_t time) {
    const std::tm t = JapanTime(time);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Only the first 14 characters are read, so a whole file name can be passed. When the digits form
// no valid date, time has already been overwritten with -1; with too few characters or a non-digit
// it is left untouched.
bool ParsePictureStamp(const std::string& text, std::time_t& time) {
    if (text.size() < 14)
        return false;
    int v[6];
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        v[i] = 0;
        for (int k = 0; k < widths[i]; ++k, ++pos) {
            if (text[pos] < '0' || text[pos] > '9')
                return false;
            v[i] = v[i] * 10 + (text[pos] - '0');
        }
    }
    time = JapanTimeToInstant(v[0], v[1], v[2], v[3], v[4], v[5]);
    // Writing the instant out again must give the same 14 digits, which confirms the round trip.
    return time != -1 && PictureStamp(time) == text.substr(0, 14);
}

std::time_t JapanTimeToInstant(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    const std::time_t utc = timegm(&t);
    if (utc == -1)
        return -1;
    // timegm moves impossible parts (month 13, 31 April) on; such a reading is no time at all.
    const std::time_t instant = utc - SimJapanOffsetSeconds;
    // For 31 April, timegm yields 1 May; the parts read back then differ from those passed in, and
    // the result is -1.
    const std::tm back = JapanTime(instant);
    const bool same = back.tm_year == year - 1900 && back.tm_mon == month - 1 &&
                      back.tm_mday == day && back.tm_hour == hour && back.tm_min == minute &&
                      back.tm_sec == second;
    return same ? instant : -1;
}

std::string EraText(std::time_t time) {
    const std::tm t = JapanTime(time);
    const int year = t.tm_year + 1900;
    // Reiwa began on 1 May 2019; earlier times are in Heisei.
    const bool reiwa = year > 2019 || (year == 2019 && t.tm_mon >= 4);
    // 2024 gives 6 and 2018 gives 30. The year 2019 is split: April is year 31 of the old era, and
    // May is year 1, written 元.
    const int eraYear = reiwa ? year - 2018 : year - 1988;
    const std::string yearText = eraYear == 1 ? std::string("元") : FullWidth(eraYear, 1);
    // Only the minutes are padded to two digits; month, day and hour are written as short as they
    // are.
    return std::string(reiwa ? "令和" : "平成") + yearText + "年" + FullWidth(t.tm_mon + 1, 1) +
           "月" + FullWidth(t.tm_mday, 1) + "日" + FullWidth(t.tm_hour, 1) + "時" +
           FullWidth(t.tm_min, 2) + "分";
}

std::string XmlTime(std::time_t time) {
    const std::tm t = JapanTime(time);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+09:00", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string HttpDate(std::time_t time) {
    // HTTP dates are in GMT, so the offset is not applied here. The day and month names follow the
    // C locale, which must stay in force for them to be English.
    std::tm t{};
    gmtime_r(&time, &t);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &t);
    return text;
}
