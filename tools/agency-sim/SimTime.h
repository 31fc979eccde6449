#pragma once
// The time texts of the agency's pages, on the agency's clock: Japan time (UTC+9, no daylight
// saving), whatever zone the machine running the simulator is set to.
#include <ctime>
#include <string>

// Japan's offset from UTC, in seconds.
constexpr std::time_t SimJapanOffsetSeconds = 9 * 3600;
// The instant of a wall-clock reading in Japan; -1 when the parts do not form a valid date-time.
std::time_t JapanTimeToInstant(int year, int month, int day, int hour, int minute, int second);

// "yyyymmddhhnnss", the start of every picture file name.
std::string PictureStamp(std::time_t time);
// Reads the 14 digits back; false when they are not a valid date-time.
bool ParsePictureStamp(const std::string& text, std::time_t& time);
// An issue time as the bulletin list prints it: "令和６年５月１日１２時０５分" (full-width digits,
// the first era year written 元; times before Reiwa in Heisei).
std::string EraText(std::time_t time);
// A time in the agency's XML: "2024-05-01T12:05:00+09:00", the same clock as the pages.
std::string XmlTime(std::time_t time);
// An HTTP date, "Wed, 01 May 2024 03:05:00 GMT".
std::string HttpDate(std::time_t time);
