#pragma once
// What one timelapse export is asked to make: a camera's saved pictures between two agency times,
// as an H.264 video or an animated GIF.
#include "common/DateTime.h"

#include <QString>

enum class TTimelapseFormat { Mp4, Gif };

constexpr int kTimelapseMinFps = 1;
constexpr int kTimelapseMaxFps = 60;
constexpr int kTimelapseDefaultFps = 10;

struct TTimelapseRequest {
    QString ImageFolder;
    QString Camera;
    // Agency times (the pictures' own names), read to the minute: every picture of the minute of
    // From and of the minute of To is included.
    TDateTime From = 0;
    TDateTime To = 0;
    int Fps = kTimelapseDefaultFps;
    TTimelapseFormat Format = TTimelapseFormat::Mp4;
    bool Levels = false; // the automatic level correction on each frame
    bool Caption = true; // each picture's time in the lower right corner
    QString OutputPath;
};

// The format an output file's extension names: ".mp4" or ".gif" in any case. False for another.
bool TimelapseFormatOfFile(const QString& path, TTimelapseFormat& format);
// The extension a format writes, with its dot.
QString TimelapseExtension(TTimelapseFormat format);

// Whether a folder of the image folder can be a timelapse's camera: a checked folder name, and
// not the eruption folder or the day summaries'.
bool IsTimelapseCamera(const QString& camera);

// Why the camera, the range or the frame rate cannot be used; empty when they can. A camera name
// is one folder of the image folder: no path separator, not "." or "..", not the eruption folder
// or the day summaries'.
QString TimelapseRequestProblem(const TTimelapseRequest& request);
