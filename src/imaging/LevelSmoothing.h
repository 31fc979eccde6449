#pragma once
// Smoothing of a timelapse's automatic level correction. Each frame's cut-off points (low, high)
// are worked out from that frame alone and jump about with the noise of a steady scene, so that
// the video flickers; the exporter takes instead the median of each bound over a window of frames
// centred on the frame.
//
// A centred median follows a real change, dawn or an eruption's light, from the very frame it
// starts on, as long as the change lasts longer than half the window; anything shorter counts as
// flicker. The window is kept to one second of video, so that a change lasting a second always
// shows: at 15 frames per second and more it spans 15 frames (7 on each side), at fewer fps it
// is narrower (LevelSmoothingRadius). At the first and last frames of the video the window
// shrinks evenly to the frames there are, down to the frame alone.
//
// The exporter reads frames one by one: TLevelSmoother gives a frame's bounds once it has seen
// the radius of frames after it, and the last ones on Flush.
#include "imaging/LevelCorrection.h"

#include <deque>
#include <optional>
#include <vector>

// Frames on each side of the window: 7, or fps - 1 when fewer than 8 frames make a second
// (0, no smoothing, at 1 frame per second).
constexpr int kLevelSmoothingMaxRadius = 7;
int LevelSmoothingRadius(int fps);

struct TSmoothedLevels {
    int Frame = 0;
    TLevelBounds Bounds;
    bool operator==(const TSmoothedLevels&) const = default;
};

class TLevelSmoother {
public:
    explicit TLevelSmoother(int radius = kLevelSmoothingMaxRadius);

    // The next frame's own bounds (frame is the caller's number for it, handed back with the
    // result). Returns the smoothed bounds of the frame radius frames earlier, when there is one.
    std::optional<TSmoothedLevels> Push(int frame, TLevelBounds bounds);
    // At the end of the video: the smoothed bounds of the frames still held, in order. The
    // smoother starts over afterwards.
    std::vector<TSmoothedLevels> Flush();

private:
    TSmoothedLevels smoothed(size_t index, size_t reach) const;

    int FRadius;
    // From the first frame in the window of the next frame to give out, to the newest.
    std::deque<TSmoothedLevels> FFrames;
    // Where the next frame to give out is in FFrames: the radius, but less at the start, where
    // there are fewer frames before it.
    size_t FNextOut = 0;
};
