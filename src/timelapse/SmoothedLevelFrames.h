#pragma once
// The timelapse's automatic level correction over neighbouring frames: each frame is held back
// until the frames after it give its smoothed cut-off points (imaging/LevelSmoothing), so that a
// steady scene does not flicker while a lasting change still shows from its first frame.
#include "common/DateTime.h"
#include "imaging/LevelSmoothing.h"

#include <QImage>
#include <deque>
#include <vector>

struct TTimelapseFrame {
    QImage Picture; // Format_BGR888
    TDateTime Time = 0;
};

class TSmoothedLevelFrames {
public:
    // The window is about a second of video at fps (LevelSmoothingRadius).
    explicit TSmoothedLevelFrames(int fps);

    // The next frame, uncorrected; returns the frames whose correction is now known, corrected,
    // in order: none for the first few, then one for each.
    std::vector<TTimelapseFrame> Push(TTimelapseFrame frame);
    // At the end: the frames still held, corrected, in order.
    std::vector<TTimelapseFrame> Flush();

private:
    std::vector<TTimelapseFrame> corrected(const std::vector<TSmoothedLevels>& levels);

    TLevelSmoother FSmoother;
    // The frames given to the smoother and not yet out, the oldest first.
    std::deque<TTimelapseFrame> FHeld;
    int FPushed = 0;
};
