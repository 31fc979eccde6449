/*
 * Smooths level bounds over time by giving each frame the median Low and High of the frames around
 * it. Push holds frames back until radius later ones are known; Flush gives out the rest and
 * resets the smoother for a new run.
 */
#include "imaging/LevelSmoothing.h"

#include <algorithm>

int LevelSmoothingRadius(int fps) {
    return std::clamp(fps - 1, 0, kLevelSmoothingMaxRadius);
}

TLevelSmoother::TLevelSmoother(int radius) : FRadius(std::max(0, radius)) {}

// The median of each bound over FFrames[index - reach .. index + reach].
TSmoothedLevels TLevelSmoother::smoothed(size_t index, size_t reach) const {
    std::vector<int> low;
    std::vector<int> high;
    for (size_t i = index - reach; i <= index + reach; ++i) {
        low.push_back(FFrames[i].Bounds.Low);
        high.push_back(FFrames[i].Bounds.High);
    }
    const auto middle = [reach](std::vector<int>& values) {
        // The window holds 2 * reach + 1 values, so index reach is the exact middle.
        std::nth_element(values.begin(), values.begin() + ptrdiff_t(reach), values.end());
        return values[reach];
    };
    return {FFrames[index].Frame, {middle(low), middle(high)}};
}

std::optional<TSmoothedLevels> TLevelSmoother::Push(int frame, TLevelBounds bounds) {
    FFrames.push_back({frame, bounds});
    // With radius 2 the third Push gives the first frame unsmoothed, the fourth the second with
    // reach 1, and from the fifth on reach is 2.
    const size_t radius = size_t(FRadius);
    // FNextOut frames before the next one out are held, at most the radius of them.
    if (FFrames.size() < FNextOut + radius + 1)
        return std::nullopt;
    const TSmoothedLevels out = smoothed(FNextOut, FNextOut);
    if (FNextOut < radius)
        ++FNextOut;
    else
        FFrames.pop_front();
    return out;
}

std::vector<TSmoothedLevels> TLevelSmoother::Flush() {
    std::vector<TSmoothedLevels> out;
    // Wraps when nothing is held, but then the loop does not run.
    const size_t last = FFrames.size() - 1;
    for (size_t index = FNextOut; index < FFrames.size(); ++index)
        out.push_back(smoothed(index, std::min({size_t(FRadius), index, last - index})));
    FFrames.clear();
    FNextOut = 0;
    return out;
}
