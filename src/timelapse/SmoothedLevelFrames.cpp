/*
 * Measures each frame's own bounds on arrival, queues the picture and corrects it once the
 * smoother releases its levels. Levels and held frames are paired by position alone.
 */
#include "timelapse/SmoothedLevelFrames.h"

#include "timelapse/TimelapseFrame.h"

TSmoothedLevelFrames::TSmoothedLevelFrames(int fps) : FSmoother(LevelSmoothingRadius(fps)) {}

std::vector<TTimelapseFrame> TSmoothedLevelFrames::Push(TTimelapseFrame frame) {
    // Measured before the move below, which leaves frame.Picture unusable.
    const TLevelBounds own = AutoLevelBoundsAnySize(frame.Picture);
    FHeld.push_back(std::move(frame));
    std::vector<TSmoothedLevels> ready;
    if (const std::optional<TSmoothedLevels> levels = FSmoother.Push(FPushed++, own))
        ready.push_back(*levels);
    return corrected(ready);
}

std::vector<TTimelapseFrame> TSmoothedLevelFrames::Flush() {
    return corrected(FSmoother.Flush());
}

std::vector<TTimelapseFrame>
TSmoothedLevelFrames::corrected(const std::vector<TSmoothedLevels>& levels) {
    // The smoother gives the frames out in the order they came in.
    std::vector<TTimelapseFrame> out;
    for (const TSmoothedLevels& level : levels) {
        // Each level takes one frame off the queue, so the smoother must never release more levels
        // than frames pushed.
        TTimelapseFrame frame = std::move(FHeld.front());
        FHeld.pop_front();
        ApplyLevelBounds(frame.Picture, level.Bounds);
        out.push_back(std::move(frame));
    }
    return out;
}
