#pragma once
// When the hourly archiver runs: once an hour at one minute from 15 to 35, chosen at its start.
// Times are wall-clock readings (TDateTime); tests put in their own clock and random minute.
#include "common/DateTime.h"

#include <QDateTime>

#include <chrono>
#include <functional>

// A whole number from 0 to 19, from the process-wide random generator.
int RandomMinuteOffset();

struct THourlyTiming {
    // The current instant. The schedule the user sees reads it on this machine's clock; the
    // picture of the hour is chosen on the agency's clock, which names the pictures.
    std::function<QDateTime()> Clock = QDateTime::currentDateTimeUtc;
    // Drawn when the minute 180 s after the start lies outside 15 to 35: 15 + this.
    std::function<int()> RandomOffset = RandomMinuteOffset;
    // Longest sleep before the clock is read again, so that a change of the clock or a sleep of
    // the computer delays a pass by this much at most.
    std::chrono::milliseconds MaxWait{30000};
};

struct TFirstPass {
    int Minute;     // the minute of every pass, 15 to 35
    TDateTime Time; // the first pass
};

// The first pass, from 2 to 61 minutes after now: the minute of now + 180 s when it is from 15
// to 35, in that hour; otherwise 15 + randomOffset, in the hour of now + 180 s when that minute
// is below 15, in the hour after now when it is above 35.
TFirstPass FirstPassTime(TDateTime now, int randomOffset);
// A later pass: minute of the hour of now + 60 minutes, second 0.
TDateTime LaterPassTime(TDateTime now, int minute);
// The start of the hour of now (minute and second 0).
TDateTime HourStart(TDateTime now);
// now moved by seconds on the wall clock.
TDateTime AddSeconds(TDateTime now, int seconds);
