#pragma once
// One timelapse export from start to end: finds the frames, decodes and prepares each, writes
// them into a part file and renames it to the chosen file when everything went in. Cancelled or
// failed, it leaves no file behind.
#include "timelapse/TimelapseRequest.h"

#include <functional>

struct TTimelapseProgress {
    bool Counting = false;   // still finding the frames: Total is the number found so far
    int Done = 0;            // frames taken (written or skipped)
    int Total = 0;           // frames of the range
    double SecondsLeft = -1; // estimate; below 0 while there is none
};

struct TTimelapseResult {
    enum class TStatus {
        Done,      // the file is written
        NoFrames,  // no picture in the range, or none that can be used: no file
        Cancelled, // no file
        Failed,    // Error says why; no file
    };
    TStatus Status = TStatus::Failed;
    int Frames = 0;  // frames written
    int Skipped = 0; // pictures that could not be read, did not decode or were too small
    QString Error;
};

struct TTimelapseCallbacks {
    // Asked before each frame; true ends the export as cancelled.
    std::function<bool()> Cancelled;
    // After each frame, and while the frames are counted; at most ten times a second, and always
    // for the last frame.
    std::function<void(const TTimelapseProgress&)> Progress;
    // A picture left out, with the reason: not a regular file, a link, larger than a download may
    // be, not decodable, or smaller than 16 x 16 pixels. Once for each.
    std::function<void(const QString& path, const QString& reason)> Skipped;
};

// Runs on the calling thread. Every callback may be empty.
TTimelapseResult RunTimelapseExport(const TTimelapseRequest& request,
                                    const TTimelapseCallbacks& callbacks);
