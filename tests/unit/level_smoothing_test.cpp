#include "imaging/LevelSmoothing.h"

#include "SummaryPictures.h"
#include "timelapse/SmoothedLevelFrames.h"
#include "timelapse/TimelapseFrame.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Every frame's bounds through the smoother, in the order they come out.
std::vector<TSmoothedLevels> smoothAll(const std::vector<TLevelBounds>& bounds, int radius) {
    TLevelSmoother smoother(radius);
    std::vector<TSmoothedLevels> out;
    for (size_t i = 0; i < bounds.size(); ++i)
        if (const auto smoothed = smoother.Push(int(i) + 100, bounds[i]))
            out.push_back(*smoothed);
    for (const TSmoothedLevels& smoothed : smoother.Flush())
        out.push_back(smoothed);
    return out;
}

std::vector<int> lows(const std::vector<TSmoothedLevels>& smoothed) {
    std::vector<int> values;
    for (const TSmoothedLevels& s : smoothed)
        values.push_back(s.Bounds.Low);
    return values;
}

// Low bound 40 throughout, but `value` on frames [from, from + length).
std::vector<TLevelBounds> withSpell(int frames, int from, int length, int value) {
    std::vector<TLevelBounds> bounds(size_t(frames), TLevelBounds{40, 200});
    for (int i = from; i < from + length && i < frames; ++i)
        bounds[size_t(i)].Low = value;
    return bounds;
}

// A steady scene as the camera sends it, frame after frame: sky over a ground of many shades,
// with sensor noise that differs from frame to frame. The ground's shades sit near the 4 percent
// the automatic correction cuts at, so its low bound jumps about with the noise.
QImage steadyScene(int frame) {
    QImage picture(640, 480, QImage::Format_BGR888);
    quint32 state = 977u * quint32(frame) + 13u;
    const auto noise = [&state](int amplitude) {
        state = state * 1664525u + 1013904223u;
        return int(state >> 16) % (2 * amplitude + 1) - amplitude;
    };
    for (int y = 0; y < 480; ++y) {
        uchar* p = picture.scanLine(y);
        for (int x = 0; x < 640; ++x, p += 3) {
            const int v = y < 240 ? 185 + noise(2) : 20 + x * 116 / 640 + noise(3);
            p[0] = p[1] = p[2] = uchar(v);
        }
    }
    return picture;
}

// A scene of the same size with a glow over a part of its ground, as of an eruption at night.
QImage glowingScene(int frame) {
    QImage picture = steadyScene(frame);
    for (int y = 300; y < 420; ++y) {
        uchar* p = picture.scanLine(y) + 200 * 3;
        for (int x = 0; x < 240 * 3; ++x)
            p[x] = uchar(std::min(255, p[x] + 90));
    }
    return picture;
}

// The frames' mean brightness after the timelapse's level correction: each frame's own, as
// before, or the export's, smoothed over its neighbours.
std::vector<double> correctedMeans(const std::vector<QImage>& frames, bool smoothed, int fps) {
    std::vector<double> means;
    if (!smoothed) {
        for (QImage frame : frames) {
            AutoLevelsAnySize(frame);
            means.push_back(MeanBrightnessOf(frame));
        }
        return means;
    }
    TSmoothedLevelFrames levels(fps);
    std::vector<TTimelapseFrame> out;
    for (size_t i = 0; i < frames.size(); ++i)
        for (TTimelapseFrame& ready : levels.Push({frames[i], double(i)}))
            out.push_back(std::move(ready));
    for (TTimelapseFrame& ready : levels.Flush())
        out.push_back(std::move(ready));
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].Time, double(i));
        means.push_back(MeanBrightnessOf(out[i].Picture));
    }
    return means;
}

double meanStep(const std::vector<double>& values) {
    double sum = 0;
    for (size_t i = 1; i < values.size(); ++i)
        sum += std::abs(values[i] - values[i - 1]);
    return sum / double(values.size() - 1);
}

} // namespace

// Each frame comes out once, in order, with its own number: after `radius` frames of delay while
// streaming, the rest on Flush.
TEST(LevelSmoothing, GivesEveryFrameOnceAfterABoundedDelay) {
    for (const int radius : {0, 1, 7}) {
        for (const int frames : {0, 1, 5, 15, 40}) {
            SCOPED_TRACE(testing::Message() << radius << " " << frames);
            TLevelSmoother smoother(radius);
            std::vector<int> numbers;
            for (int i = 0; i < frames; ++i) {
                const auto out = smoother.Push(i * 2, {30, 220});
                ASSERT_EQ(out.has_value(), i >= radius);
                if (out)
                    numbers.push_back(out->Frame);
            }
            for (const TSmoothedLevels& out : smoother.Flush())
                numbers.push_back(out.Frame);
            ASSERT_EQ(int(numbers.size()), frames);
            for (int i = 0; i < frames; ++i)
                EXPECT_EQ(numbers[size_t(i)], i * 2);
            EXPECT_TRUE(smoother.Flush().empty());
        }
    }
}

// A change that lasts longer than half the window shows from its own first frame to its last;
// one that lasts no longer is taken for flicker. Near the ends of the video the window shrinks
// evenly, so a change there is not pulled earlier or later either.
TEST(LevelSmoothing, KeepsLastingChangesInPlaceAndDropsShortOnes) {
    struct TCase {
        const char* Name;
        int From;
        int Length;
        bool Kept;
    };
    constexpr int kFrames = 40;
    for (const TCase& c : {TCase{"one frame", 20, 1, false}, TCase{"seven frames", 20, 7, false},
                           TCase{"eight frames", 20, 8, true}, TCase{"to the end", 25, 15, true},
                           TCase{"from the start", 0, 12, true}, TCase{"at frame 2", 2, 38, true},
                           TCase{"last two frames", 38, 2, true}}) {
        SCOPED_TRACE(c.Name);
        const std::vector<TLevelBounds> bounds = withSpell(kFrames, c.From, c.Length, 90);
        const std::vector<int> smoothed = lows(smoothAll(bounds, 7));
        ASSERT_EQ(int(smoothed.size()), kFrames);
        for (int i = 0; i < kFrames; ++i) {
            const bool inSpell = i >= c.From && i < c.From + c.Length;
            EXPECT_EQ(smoothed[size_t(i)], c.Kept && inSpell ? 90 : 40) << "frame " << i;
        }
    }
}

TEST(LevelSmoothing, SmoothsLowAndHighEachByTheirMedian) {
    const std::vector<TLevelBounds> bounds = {
        {10, 200}, {50, 180}, {30, 250}, {20, 190}, {40, 210}};
    const std::vector<TSmoothedLevels> smoothed = smoothAll(bounds, 2);
    ASSERT_EQ(smoothed.size(), 5u);
    EXPECT_EQ(smoothed[2].Bounds, (TLevelBounds{30, 200}));
    EXPECT_EQ(smoothed[1].Bounds, (TLevelBounds{30, 200})); // frames 0..2
    EXPECT_EQ(smoothed[0].Bounds, bounds[0]);
}

TEST(LevelSmoothing, WindowIsAtMostASecondOfVideo) {
    struct TCase {
        int Fps;
        int Radius;
    };
    for (const TCase& c :
         {TCase{1, 0}, TCase{2, 1}, TCase{4, 3}, TCase{8, 7}, TCase{10, 7}, TCase{60, 7}}) {
        SCOPED_TRACE(c.Fps);
        EXPECT_EQ(LevelSmoothingRadius(c.Fps), c.Radius);
        // A change lasting one second is longer than half the window.
        EXPECT_GE(c.Fps, LevelSmoothingRadius(c.Fps) + 1);
    }
}

// The measure that matters on screen, through the export's own frames: on a steady scene with
// noise, the brightness of the corrected frames changes from frame to frame at most a third as
// much with smoothing as without.
TEST(LevelSmoothing, SteadyNoisySceneFlickersAThirdAsMuch) {
    constexpr int kFrames = 60;
    std::vector<QImage> frames;
    std::vector<int> lows;
    for (int i = 0; i < kFrames; ++i) {
        frames.push_back(steadyScene(i));
        lows.push_back(AutoLevelBoundsAnySize(frames.back()).Low);
    }
    // The scene does make the per-frame correction jump.
    ASSERT_GE(*std::max_element(lows.begin(), lows.end()) -
                  *std::min_element(lows.begin(), lows.end()),
              10);
    const std::vector<double> without = correctedMeans(frames, false, 10);
    const std::vector<double> with = correctedMeans(frames, true, 10);
    ASSERT_EQ(with.size(), frames.size());
    ASSERT_GT(meanStep(without), 1.0);
    RecordProperty("mean_step_without", std::to_string(meanStep(without)));
    RecordProperty("mean_step_with", std::to_string(meanStep(with)));
    EXPECT_LE(meanStep(with), meanStep(without) / 3)
        << "without " << meanStep(without) << ", with " << meanStep(with);
}

// A glow that comes and stays shows from its first frame on, as it does without smoothing: well
// within a second of video.
TEST(LevelSmoothing, ASuddenLastingChangeShowsAtOnce) {
    constexpr int kFrames = 40;
    constexpr int kChange = 20;
    for (const int fps : {5, 10, 30}) {
        SCOPED_TRACE(fps);
        std::vector<QImage> frames;
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(i < kChange ? steadyScene(i) : glowingScene(i));
        const std::vector<double> without = correctedMeans(frames, false, fps);
        const std::vector<double> with = correctedMeans(frames, true, fps);
        const auto mean = [](auto from, auto to) {
            return std::accumulate(from, to, 0.0) / double(to - from);
        };
        // The glow moves the correction: the picture's brightness changes by many levels, with
        // smoothing as without.
        const double jump = mean(without.begin() + kChange, without.end()) -
                            mean(without.begin(), without.begin() + kChange);
        ASSERT_GT(std::abs(jump), 5);
        const double before = mean(with.begin(), with.begin() + kChange);
        const double after = mean(with.begin() + kChange, with.end());
        EXPECT_GT(std::abs(after - before), std::abs(jump) / 2);
        // No frame is pulled to the other side of the change; the first and last frames, whose
        // windows shrink to themselves, flicker as before.
        const int radius = LevelSmoothingRadius(fps);
        for (int i = radius; i < kFrames - radius; ++i)
            EXPECT_LT(std::abs(with[size_t(i)] - (i < kChange ? before : after)),
                      std::abs(after - before) / 4)
                << "frame " << i;
    }
}
